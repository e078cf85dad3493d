/*
 * Fills a combo box with the mounted file systems, each entry showing a label and carrying its
 * mount root as data. Look-ups go by that root, so a relabelled volume stays chosen. shownDrive_
 * holds the root last chosen or shown, and a user's choice is compared with it before Change is
 * raised.
 */
#include "DriveListBox.h"

#include "FolderListing.h"
#include "PathText.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <algorithm>

namespace quaverly {
namespace {

QString DriveText(const QStorageInfo& volume) {
    const QString name = volume.name();
    return name.isEmpty() ? volume.rootPath()
                          : QStringLiteral("%1 [%2]").arg(volume.rootPath(), name);
}

} // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    refreshDrives();
    shownDrive_ = currentData().toString();
    // Choosing the drive already shown again is no change: the folder list keeps its folder.
    connect(this, &QComboBox::activated, this, [this] {
        const QString chosen = currentData().toString();
        if (chosen != shownDrive_) {
            shownDrive_ = chosen;
            emit Change();
        }
    });
}

std::string DriveListBox::Drive() const {
    return NameOfPathText(currentData().toString());
}

void DriveListBox::setDriveOf(const std::string& path) {
    const QString root = QStorageInfo(PathText(path)).rootPath();
    const QSignalBlocker quiet(this);
    // A root missing from the list, such as one mounted since the last refresh, leaves both the
    // entry and shownDrive_ as they were.
    if (const int index = findData(root); index >= 0) {
        setCurrentIndex(index);
        shownDrive_ = root;
    }
}

void DriveListBox::showPopup() {
    refreshDrives();
    QComboBox::showPopup();
}

void DriveListBox::refreshDrives() {
    // Must be read before clear() below, which drops every entry's data.
    const QString chosen = currentData().toString();
    QList<QStorageInfo> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Bind mounts of single files are not drives.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir()) {
            volumes.push_back(volume);
        }
    }
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return NaturalLess(a.rootPath().toStdString(), b.rootPath().toStdString());
    });
    const QSignalBlocker quiet(this);
    clear();
    for (const QStorageInfo& volume : volumes) {
        addItem(DriveText(volume), volume.rootPath());
    }
    // The first entry added becomes current by itself, so it stays current when the chosen root is
    // gone.
    if (const int index = findData(chosen); index >= 0) {
        setCurrentIndex(index);
    }
}

} // namespace quaverly
