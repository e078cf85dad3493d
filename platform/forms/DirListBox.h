#pragma once

#include <QListWidget>
#include <string>

namespace quaverly {

// A folder list drawn the familiar way: the current path's ancestors from its drive's root,
// each one step further in, then the current folder's subfolders. A double click or Enter
// opens a folder. Paths keep their native bytes.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);

    [[nodiscard]] const std::string& Path() const { return path_; }
    // Moves to the folder and raises Change when the path changed. False, and nothing changed,
    // when the folder cannot be read.
    bool setPath(const std::string& path);

signals:
    void Change();
    // The user asked to open a folder that cannot be read.
    void OpenRefused(const QString& folder);

private:
    void openItem(QListWidgetItem* item);
    void fill(const std::string& path, const std::string& root,
              const std::vector<std::string>& subfolders);

    std::string path_;
    int folderRow_ = -1; // the current folder's row
};

} // namespace quaverly
