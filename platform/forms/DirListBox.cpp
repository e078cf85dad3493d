/*
 * Shows a folder as a list: its ancestors from the mount root down, the folder itself, then its
 * subfolders, each row indented by depth. Activating a row runs openItem, which passes the row's
 * stored path to setPath; that resolves and lists the folder first and has fill rebuild the rows
 * only when this succeeded. path_ and folderRow_ describe the folder listed last, so a refused one
 * leaves the rows as they were.
 */
#include "DirListBox.h"

#include "FolderListing.h"
#include "PathNames.h"
#include "PathText.h"
#include "ShownText.h"

#include <QApplication>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <filesystem>

namespace quaverly {
namespace {

constexpr int kIndentPixels = 8;
constexpr int kDepthRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;

// Indents each row by its depth in the tree.
class IndentingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The option is const, so a copy is shifted: at depth 3 the left edge moves by 24 pixels.
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + index.data(kDepthRole).toInt() * kIndentPixels);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

std::string Normalised(const std::string& path) {
    std::string normal = NameOfPath(PathOfName(path).lexically_normal());
    // lexically_normal keeps a trailing separator, which would make the same folder compare as
    // another path; a lone root separator stays.
    while (normal.size() > 1 && normal.back() == kFolderSeparator) {
        normal.pop_back();
    }
    return normal;
}

// The mount root of the file system that holds the path: the "drive" of a path.
std::string DriveRoot(const std::string& path) {
    const QStorageInfo storage(PathText(path));
    const std::string root = NameOfPathText(storage.rootPath());
    return storage.isValid() && !root.empty() ? root : std::string("/");
}

} // namespace

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new IndentingDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemActivated, this, &DirListBox::openItem);
}

bool DirListBox::setPath(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    const std::string target =
        Normalised(NameOfPath(std::filesystem::absolute(PathOfName(path), error)));
    if (error) {
        return false;
    }
    auto subfolders = ListSubfolders(target);
    if (!subfolders) {
        return false;
    }
    std::vector<std::string> names;
    for (Subfolder& subfolder : *subfolders) {
        names.push_back(std::move(subfolder.name));
    }
    // Compared before path_ is overwritten; setting the same folder again refreshes the rows
    // without a Change.
    const bool changed = target != path_;
    path_ = target;
    fill(path_, DriveRoot(path_), names);
    if (changed) {
        emit Change();
    }
    return true;
}

void DirListBox::openItem(QListWidgetItem* item) {
    // A copy, because a successful setPath clears the list and deletes the item.
    const std::string folder = item->data(kPathRole).toByteArray().toStdString();
    if (!setPath(folder)) {
        setCurrentRow(folderRow_); // the highlight goes back to the folder still listed
        emit OpenRefused(ShownText(folder));
    }
}

void DirListBox::fill(const std::string& path, const std::string& root,
                      const std::vector<std::string>& subfolders) {
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const auto add = [this](const QIcon& icon, const QString& text, const std::string& itemPath,
                            int depth) {
        auto* item = new QListWidgetItem(icon, text, this);
        item->setData(kDepthRole, depth);
        item->setData(kPathRole, QByteArray::fromStdString(itemPath));
    };

    clear();
    // The ancestors, from the drive's root down to the current folder.
    std::vector<std::string> chain{root};
    // For path /mnt/a/b and root /mnt the chain becomes /mnt, /mnt/a, /mnt/a/b. A path equal to
    // the root is skipped: its relative path is ".", which would add the root a second time.
    if (path.size() > root.size()) {
        const std::filesystem::path relative =
            PathOfName(path).lexically_relative(PathOfName(root));
        for (const auto& part : relative) {
            chain.push_back(Normalised(chain.back() + kFolderSeparator + NameOfPath(part)));
        }
    }
    int depth = 0;
    for (const std::string& ancestor : chain) {
        const std::string name =
            depth == 0 ? ancestor : NameOfPath(PathOfName(ancestor).filename());
        add(openIcon, ShownText(name), ancestor, depth++);
    }
    // Depth now equals the chain's length, so the current folder is the last row added and its
    // subfolders go one level deeper: with three in the chain, row 2 and depth 3.
    folderRow_ = depth - 1;
    setCurrentRow(folderRow_);
    for (const std::string& subfolder : subfolders) {
        add(closedIcon, ShownText(subfolder), JoinFolderEntry(path == "/" ? "" : path, subfolder),
            depth);
    }
}

} // namespace quaverly
