#pragma once

#include <QComboBox>
#include <string>

namespace quaverly {

// The mounted, ready file systems; each one's mount root is a drive.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // The chosen drive's root.
    [[nodiscard]] std::string Drive() const;
    // Shows the drive that holds the path, without raising Change.
    void setDriveOf(const std::string& path);
    // Reads the mounted file systems again, keeping the chosen drive where it still exists.
    void refreshDrives();

signals:
    // The user chose a drive other than the one shown.
    void Change();

protected:
    // File systems come and go (a stick plugged in): read them again each time the list opens.
    void showPopup() override;

private:
    QString shownDrive_; // the root of the drive last chosen or shown
};

} // namespace quaverly
