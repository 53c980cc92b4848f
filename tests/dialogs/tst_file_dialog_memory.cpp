// What a file dialog remembers (its folders, its view) does not outlast the
// run: the settings that the user's Qt programs share are as they were.
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/file_dialog_memory.h"

namespace {

// The group in which Qt's own file dialog keeps its state, inside the QtProject settings.
const QString kGroup = QStringLiteral("FileDialog");

}  // namespace

class FileDialogMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        QVERIFY(m_folder.isValid());
        // The shared settings of this test, not the user's (the registry's
        // key on Windows, which the test puts back as it found it).
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        // Built after XDG_CONFIG_HOME is set, because QSettings takes its user path from there.
        // Only the store's name is kept; later objects open it by that name.
        m_store = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
        QSettings shared(m_store, QSettings::NativeFormat);
        shared.beginGroup(kGroup);
        for (const QString& key : shared.allKeys())
            m_found.insert(key, shared.value(key));
        // Asked of a second object, since `shared` has entered the group and would list the groups
        // inside it.
        m_hadGroup = QSettings(m_store, QSettings::NativeFormat).childGroups().contains(kGroup);
    }
    void cleanupTestCase()
    {
        QSettings shared(m_store, QSettings::NativeFormat);
        // Removing the whole group first also drops keys that the test added; the saved ones are
        // then written back, if the group was there at all.
        shared.remove(kGroup);
        if (m_hadGroup) {
            shared.beginGroup(kGroup);
            for (auto value = m_found.cbegin(); value != m_found.cend(); ++value)
                shared.setValue(value.key(), value.value());
        }
    }

    void leavesTheSharedSettings_data();
    void leavesTheSharedSettings();

private:
    QTemporaryDir m_config;
    QTemporaryDir m_folder;
    QString m_store;
    QVariantMap m_found;
    bool m_hadGroup = false;
};

void FileDialogMemoryTest::leavesTheSharedSettings_data()
{
    QTest::addColumn<bool>("groupBefore");
    QTest::newRow("no settings of the dialogs before") << false;
    QTest::newRow("another program's settings before") << true;
}

void FileDialogMemoryTest::leavesTheSharedSettings()
{
    QFETCH(bool, groupBefore);
    const QString before = QStringLiteral("file:///another/program");
    {
        // The block ends before the dialog is made, so these settings are written out by then.
        // Clearing the group first keeps the rows independent of each other.
        QSettings shared(m_store, QSettings::NativeFormat);
        shared.remove(kGroup);
        if (groupBefore)
            shared.setValue(kGroup + QStringLiteral("/lastVisited"), before);
    }

    int shown = 0;
    {
        // Declared before the dialog, so it is destroyed after it: QFileDialog saves its state in
        // its destructor, while `memory` still lives.
        const quorvel::ui::FileDialogMemory memory;
        QFileDialog dialog(nullptr, QString(), m_folder.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Fires once exec() runs its event loop; without the reject() that call would not return.
        QTimer::singleShot(0, &dialog, [&] {
            ++shown;
            dialog.setDirectory(QDir::rootPath());  // a folder more in its history
            dialog.reject();
        });
        dialog.exec();
    }
    // Had the dialog not run, an untouched store would prove nothing.
    QCOMPARE(shown, 1);

    QSettings shared(m_store, QSettings::NativeFormat);
    QCOMPARE(shared.childGroups().contains(kGroup), groupBefore);
    shared.beginGroup(kGroup);
    QCOMPARE(shared.allKeys(), groupBefore ? QStringList{QStringLiteral("lastVisited")} : QStringList{});
    if (groupBefore)
        QCOMPARE(shared.value(QStringLiteral("lastVisited")).toString(), before);
}

QTEST_MAIN(FileDialogMemoryTest)
#include "tst_file_dialog_memory.moc"
