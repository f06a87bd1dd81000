/*
 * Builds the action catalogue the Buttons page offers. It holds a fixed "<None>" entry named from
 * the language table, one special identity for each action kind from kKindThrough through
 * kKindSoftKeyRight, and a launch entry for the voice recorder's shortcut.
 */
#include "action_catalogue.h"

#include "engine/action.h"
#include "engine/action_factory.h"
#include "utility/language_table.h"

using engine::AppCatalogue;
using engine::AppIdentity;
using engine::kKindLaunchApp;
using engine::kKindNone;
using engine::kKindSoftKeyRight;
using engine::kKindThrough;
using engine::MakeSpecialIdentity;

namespace padkit {

AppCatalogue MakeActionCatalogue() {
    AppCatalogue catalogue(false);
    AppIdentity none = MakeSpecialIdentity(kKindNone);
    none.name = LanguageTable::instance().lookup(u"IDS_ACTION_0", u"<None>");
    catalogue.AddFixed(none);
    for (ce::DWORD kind = kKindThrough; kind <= kKindSoftKeyRight; ++kind) catalogue.Add(MakeSpecialIdentity(kind));
    AppIdentity record = MakeSpecialIdentity(kKindLaunchApp);
    record.link = kRecordLink;
    AppCatalogue::ResolveModule(record);
    // The entry's name is the shortcut's file name up to its first dot, so
    // "\Windows\AppButtons\Record.lnk" gives "Record".
    const std::u16string_view file =
        std::u16string_view(kRecordLink).substr(std::u16string_view(kRecordLink).rfind(u'\\') + 1);
    record.name = std::u16string(file.substr(0, file.find(u'.')));
    catalogue.Add(record);
    return catalogue;
}

}  // namespace padkit
