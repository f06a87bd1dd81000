// AppCatalogue: the applications a user can choose from (as configurations and as
// launch targets), numbered in the order they were found, built from the programs of
// the Start menu tree, and fed to one attached listener. Saving choices is the
// callers'; the catalogue lives in memory only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "ce/text.h"
#include "engine/app_identity.h"
#include "engine/catalogue_listener.h"
#include "engine/ref_handle.h"

namespace engine {

class AppCatalogue {
public:
    // With `with_fixed`, "<Default>" (0) and "<Today>" (1) come first. The Start menu
    // is scanned either way: shortcuts, then program files, each over the whole tree.
    explicit AppCatalogue(bool with_fixed);

    // Enters the identity as identifier 0, kind 0, and makes its name the fixed name.
    void AddFixed(AppIdentity identity);
    // Enters the identity under the next identifier and returns it with that number.
    AppIdentity Add(AppIdentity identity);
    // A copy of the entry, or an empty identity.
    AppIdentity GetById(std::int32_t id) const;
    // The entry last entered under this name (ignoring case), or an empty identity.
    AppIdentity GetByName(std::u16string_view name) const;
    const std::map<std::int32_t, AppIdentity>& Entries() const { return by_id_; }
    const std::u16string& FixedName() const { return fixed_name_; }

    // Attaches the listener, tells it every entry in identifier order, then selects 0.
    void SetListener(RefHandle<CatalogueListener> listener);
    RefHandle<CatalogueListener> GetListener() const { return listener_; }
    // Forwarded to the listener when one is attached (else -1 and nothing).
    std::int32_t CurrentId() const;
    void SelectByText(std::u16string_view text) const;
    void SelectById(std::int32_t id) const;
    // The entry the listener reports as picked, or an empty identity.
    AppIdentity FindByListenerKey() const;

    // Fills a program entry's module (and key) from the shortcut its link names.
    static void ResolveModule(AppIdentity& identity);

private:
    struct NoCase {
        bool operator()(const std::u16string& a, const std::u16string& b) const {
            return ce::compare_no_case(a, b) < 0;
        }
    };

    void Enter(const AppIdentity& identity);
    void Scan(const std::u16string& folder, std::u16string_view pattern);

    std::map<std::int32_t, AppIdentity> by_id_;
    std::map<std::u16string, AppIdentity, NoCase> by_name_;
    std::int32_t counter_ = 0;
    std::u16string fixed_name_;
    RefHandle<CatalogueListener> listener_;
};

}  // namespace engine
