// The registry's settings of the dialogs, read before a dialog and written
// back as they were after it: a key it added is taken out again.
#include "ui/file_dialog_memory.h"

#include <QSettings>
#include <QVariantMap>

namespace quorvel::ui {
namespace {

const QString kOrganization = QStringLiteral("QtProject");
const QString kGroup = QStringLiteral("FileDialog");

}  // namespace

struct FileDialogMemory::Kept {
    bool anything = false;  // the organization's key held any value
    bool group = false;
    QVariantMap values;
};

FileDialogMemory::FileDialogMemory() : kept_(std::make_unique<Kept>())
{
    QSettings settings(QSettings::UserScope, kOrganization);
    kept_->anything = !settings.allKeys().isEmpty();
    kept_->group = settings.childGroups().contains(kGroup);
    settings.beginGroup(kGroup);
    for (const QString& key : settings.allKeys())
        kept_->values.insert(key, settings.value(key));
}

FileDialogMemory::~FileDialogMemory()
{
    QSettings settings(QSettings::UserScope, kOrganization);
    settings.remove(kGroup);
    if (kept_->group) {
        settings.beginGroup(kGroup);
        for (auto value = kept_->values.cbegin(); value != kept_->values.cend(); ++value)
            settings.setValue(value.key(), value.value());
        settings.endGroup();
    }
    if (!kept_->anything && settings.allKeys().isEmpty())
        settings.clear();
}

}  // namespace quorvel::ui
