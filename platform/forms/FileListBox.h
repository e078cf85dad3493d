#pragma once

#include <QListWidget>
#include <string>
#include <vector>

namespace quaverly {

// The files of one folder that match a name pattern, in natural order. Each entry keeps the
// bytes of its name, so any name can be handed on to be opened; it shows them readably.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    [[nodiscard]] const std::string& Path() const { return path_; }
    // Re-lists the folder with no entry selected; raises no Click. False, and nothing changed,
    // when the folder cannot be read.
    bool setPath(const std::string& path);

    void setPattern(const std::string& pattern);

    [[nodiscard]] int ListCount() const { return static_cast<int>(names_.size()); }
    // Entry i's name; an index outside the list gives an empty name.
    [[nodiscard]] std::string List(int index) const;
    [[nodiscard]] int ListIndex() const { return currentRow(); }
    // The selected entry's name, empty when none is selected.
    [[nodiscard]] std::string FileName() const { return List(ListIndex()); }
    // Selects entry i and brings it into sight, as a click on it does: raises Click, also when
    // it was selected already.
    void selectEntry(int index);

signals:
    // The user selected an entry, or clicked the selected one again.
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool relist();

    std::string path_;
    std::string pattern_ = "*.*";
    std::vector<std::string> names_;
    int rowBeforePress_ = -1;
};

} // namespace quaverly
