// Qt's file and folder choosers as the settings pages open them, on the test
// display at the desktop's scale: their size, texts, fonts and icons.
#include "platform/api/ui_scale.h"
#include "settings/choosers.h"
#include "tests/support/shown_windows.h"
#include "tests/support/window_scale.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace lmd::test;

// The choosers' size at 96 dpi.
constexpr QSize kSizeAt96(800, 440);
constexpr int kIconAt96 = 16;

class FileChoosersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder to look into, and Qt's remembered chooser state (column
        // widths, the sidebar's width) kept apart from the user's, so that
        // what another run left cannot change what this one shows.
        ASSERT_TRUE(folder.isValid() && settings.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath("画像"));
        // Files with sizes in bytes and kilobytes, and a long name.
        for (const auto& [name, size] : {std::pair{"picture.bmp", 0}, std::pair{"photo.jpg", 5321},
                                         std::pair{"夕暮れの海辺の写真 (2024年夏).bmp", 123456}}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(size));
        }
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    }
    void TearDown() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    // Each view's rows (once the folder is read) with icons that fill the
    // view's icon size, and the tool buttons' icons, at the scale.
    static void ExpectIconsAtScale(const QFileDialog& dialog)
    {
        const QSize icon = platform::Scaled(QSize(kIconAt96, kIconAt96));
        for (const QToolButton* button : dialog.findChildren<QToolButton*>())
            EXPECT_EQ(button->iconSize(), icon) << button->objectName().toStdString();
        for (const QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || !view->model())
                continue;
            const QAbstractItemModel& model = *view->model();
            const QModelIndex root = view->rootIndex();
            ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(root) > 0; }))
                << view->objectName().toStdString();
            for (int row = 0; row < model.rowCount(root); ++row) {
                const QModelIndex index = model.index(row, 0, root);
                const QIcon shown = model.data(index, Qt::DecorationRole).value<QIcon>();
                if (shown.isNull())
                    continue;
                EXPECT_EQ(shown.pixmap(icon).size(), icon)
                    << view->objectName().toStdString() << ": " << index.data().toString().toStdString();
            }
        }
    }

    // Each shown item view's texts whole: every header section as wide as its
    // title needs, every shown item (a file's name, size, type and date, a
    // place of the side bar) as wide as its text, icon and margins need.
    static QStringList ItemTextsCutOff(const QFileDialog& dialog)
    {
        QStringList cut;
        for (const QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || !view->model())
                continue;
            const QString name = view->objectName();
            if (const auto* tree = qobject_cast<const QTreeView*>(view)) {
                const QHeaderView& header = *tree->header();
                for (int section = 0; section < header.count(); ++section) {
                    if (header.isSectionHidden(section))
                        continue;
                    const QString title = header.model()->headerData(section, Qt::Horizontal).toString();
                    if (header.sectionSize(section) < header.sectionSizeHint(section))
                        cut << QStringLiteral("%1 header \"%2\": %3 < %4")
                                   .arg(name, title)
                                   .arg(header.sectionSize(section))
                                   .arg(header.sectionSizeHint(section));
                }
            }
            const QAbstractItemModel& model = *view->model();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < model.rowCount(root); ++row) {
                for (int column = 0; column < model.columnCount(root); ++column) {
                    const QModelIndex index = model.index(row, column, root);
                    const QRect place = view->visualRect(index);
                    if (place.isEmpty() || !view->viewport()->rect().intersects(place))
                        continue;
                    const QSize needed = view->sizeHintForIndex(index);
                    if (place.width() < needed.width())
                        cut << QStringLiteral("%1 \"%2\": %3 < %4")
                                   .arg(name, index.data().toString())
                                   .arg(place.width())
                                   .arg(needed.width());
                }
            }
        }
        return cut;
    }

    QTemporaryDir folder;
    QTemporaryDir settings;
};

TEST_F(FileChoosersTest, ShowAtTheDesktopsScale)
{
    SystemChoosers choosers;
    const auto openFile = [&] {
        choosers.ChooseFile(nullptr,
                            {QStringLiteral("外部フレーム画像"),
                             QStringLiteral("ビットマップファイル(*.bmp)|*.bmp|すべてのファイル(*.*)|*.*||"),
                             folder.path(), QStringLiteral("bmp")});
    };
    const auto openFolder = [&] {
        choosers.ChooseFolder(nullptr, QStringLiteral("フォルダの選択"), folder.path());
    };
    struct Case
    {
        const char* name;
        std::function<void()> open;
        // Narrows the columns and the side bar before the chooser closes: Qt
        // keeps them, in pixels, for the next chooser (as a chooser used at
        // another scale leaves them).
        bool narrowAfter;
    };
    const Case cases[] = {
        {"file_chooser", openFile, true},
        {"folder_chooser", openFolder, false},
        {"file_chooser_as_left_narrow", openFile, false},
    };
    for (const Case& c : cases) {
        const bool ran = WithShownDialog<QFileDialog>(c.open, [&](QFileDialog& dialog) {
            EXPECT_TRUE(SizeAtScale(dialog.size(), kSizeAt96))
                << c.name << ": " << dialog.width() << "x" << dialog.height();
            ExpectIconsAtScale(dialog);
            EXPECT_EQ(TextFitProblems(dialog), QStringList()) << c.name;
            // (The sizes, types and dates come as the folder is read.)
            QStringList cut;
            EXPECT_TRUE(QTest::qWaitFor([&] { return (cut = ItemTextsCutOff(dialog)).isEmpty(); }))
                << c.name << ": " << cut.join("\n").toStdString();
            EXPECT_TRUE(FontsAtScale(dialog, {12})) << c.name << ": " << *FontPixelSizes(dialog).begin();
            SaveWindowScreen(dialog, QString::fromLatin1(c.name));
            if (!c.narrowAfter)
                return;
            auto* const list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* const splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
            ASSERT_TRUE(list && splitter);
            for (int column = 0; column < list->header()->count(); ++column)
                list->header()->resizeSection(column, 30);
            splitter->setSizes({30, splitter->width() - 30});
        });
        EXPECT_TRUE(ran) << c.name;
    }
}

} // namespace
