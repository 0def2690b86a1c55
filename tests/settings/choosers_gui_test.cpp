// Qt's file and folder choosers as the settings pages open them, on the test
// display at the desktop's scale: their size, texts, fonts and icons.
#include "platform/ui_scale.h"
#include "settings/choosers.h"
#include "tests/support/shown_windows.h"
#include "tests/support/window_scale.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace lmd::test;

// The choosers' size at 96 dpi.
constexpr QSize kSizeAt96(624, 412);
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
        for (const char* name : {"picture.bmp", "photo.jpg"}) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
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

    QTemporaryDir folder;
    QTemporaryDir settings;
};

TEST_F(FileChoosersTest, ShowAtTheDesktopsScale)
{
    SystemChoosers choosers;
    struct Case
    {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"file_chooser",
         [&] {
             choosers.ChooseFile(
                 nullptr, {QStringLiteral("外部フレーム画像"),
                           QStringLiteral("ビットマップファイル(*.bmp)|*.bmp|すべてのファイル(*.*)|*.*||"),
                           folder.path(), QStringLiteral("bmp")});
         }},
        {"folder_chooser",
         [&] { choosers.ChooseFolder(nullptr, QStringLiteral("フォルダの選択"), folder.path()); }},
    };
    for (const Case& c : cases) {
        const bool ran = WithShownDialog<QFileDialog>(c.open, [&](QFileDialog& dialog) {
            EXPECT_TRUE(SizeAtScale(dialog.size(), kSizeAt96))
                << c.name << ": " << dialog.width() << "x" << dialog.height();
            ExpectIconsAtScale(dialog);
            EXPECT_EQ(TextFitProblems(dialog), QStringList()) << c.name;
            EXPECT_TRUE(FontsAtScale(dialog, {12})) << c.name << ": " << *FontPixelSizes(dialog).begin();
            SaveWindowScreen(dialog, QString::fromLatin1(c.name));
        });
        EXPECT_TRUE(ran) << c.name;
    }
}

} // namespace
