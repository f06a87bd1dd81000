/*
 * Holds the suite's English texts as a fixed table of language key and text pairs, kept in the
 * order English.lng lists them. EnglishTexts hands out a read-only view of that table, and
 * EnglishLanguageFile writes each entry as one line of key, tab and text. Both strings of every
 * entry are literals with static storage, so the view and its pointers stay valid for the whole
 * run. Keys are not checked for uniqueness here.
 */
#include "english_texts.h"

namespace suite {
namespace {

// A .lng text ends at its first '/', so none of these may hold one.
constexpr LanguageText kTexts[] = {
    {u"IDS_APP_NAME", u"Keyloom"},
    {u"IDS_COMPANY_NAME", u"KORU Software"},
    {u"IDS_COMPANY_NAME2", u"www.koru.example"},
    {u"IDS_CPL_NAME", u"Button Mapping"},
    {u"IDS_HOLD", u"HOLD"},
    {u"IDS_START", u"Start"},
    {u"BUTTON_8", u"Button 8"},
    {u"BUTTON_9", u"Button 9"},
    {u"BUTTON_ON_HOOK", u"On hook"},
    {u"BUTTON_OFF_HOOK", u"Off hook"},
    {u"BUTTON_SOUND", u"Sound"},
    {u"IDS_ACTION_0", u"<None>"},
    {u"IDS_ACTION_1", u"Stylus Tap Emulation"},
    {u"IDS_ACTION_1_1", u"<Stylus Tap Emulation>"},
    {u"IDS_ACTION_2", u"Stylus Tap and Hold Emulation"},
    {u"IDS_ACTION_3", u"Macros"},
    {u"IDS_ACTION_3_1", u"<Macros>"},
    {u"IDS_ACTION_4", u"<Input Panel>"},
    {u"IDS_ACTION_5", u"<Start Menu>"},
    {u"IDS_ACTION_6", u"<Scroll Down>"},
    {u"IDS_ACTION_7", u"<Scroll Up>"},
    {u"IDS_ACTION_8", u"<Scroll Left>"},
    {u"IDS_ACTION_9", u"<Scroll Right>"},
    {u"IDS_ACTION_10", u"<Display ON(OFF)>"},
    {u"IDS_ACTION_11", u"<Memory Setting>"},
    {u"IDS_ACTION_12", u"<Power Setting>"},
    {u"IDS_ACTION_13", u"<Backlight Setting>"},
    {u"IDS_ACTION_14", u"<Enter>"},
    {u"IDS_ACTION_15", u"<Context Menu>"},
    {u"IDS_ACTION_16", u"<Ok(Close)>"},
    {u"IDS_ACTION_17", u"<Rotate Screen>"},
    {u"IDS_ACTION_NAME", u"Action Name"},
    {u"IDS_HINT_2", u"Enter name for current action (one word recomended)"},
    {u"HINT_3",
     u"Press OK to run chosen application. Perform necessary actions and press Start. Tap at "
     u"desired "
     u"coordinate on the application window."},
    {u"IDS_MSG_1", u"Settings have been changed. Soft reset is required. Reset now?"},
    {u"IDS_MSG_3", u"This feature isn't released"},
    {u"IDS_MSG_4", u"Restore default settings?"},
    {u"IDS_MSG_5", u"Remove setting?"},
    {u"IDS_MSG_7", u"Choose configurations to export"},
    {u"IDS_MSG_8", u"Choose configurations to import"},
    {u"IDS_MSG_9_1", u"Settings for"},
    {u"IDS_MSG_9_2", u"already exist. Rewrite?"},
    {u"IDS_CONFIGURATION", u"Configuration"},
    {u"IDS_RESET", u"Reset"},
    {u"IDS_BUTTON_ASSIGNMENT", u"Button assignment"},
    {u"IDS_BUTTON", u"Button"},
    {u"IDS_ASSIGNMENT", u"Assignment"},
    {u"IDS_EXPORT_SETTINGS", u"Export settings"},
    {u"IDS_IMPORT_SETTINGS", u"Import settings"},
    {u"IDS_EXPORT", u"Export"},
    {u"IDS_IMPORT", u"Import"},
    {u"IDS_TURN_ON", u"Turn on"},
    {u"IDS_TURN_OFF", u"Turn off"},
    {u"IDS_STATE_ON", u"is turned on."},
    {u"IDS_STATE_OFF", u"is turned off."},
    {u"IDS_HINT_1_1", u"To create assignments for buttons, select"},
    {u"IDS_HINT_1_2", u"Start > Settings > Buttons"},
    {u"IDS_HINT_1_3", u", or click"},
    {u"IDS_HINT_1_4", u"here"},
};

}  // namespace

// The span covers every entry in table order; callers only read it and never own or free it. Each
// text is written on a single line after a tab, so a text holding a line break or a tab would
// change the line layout of the file.
std::span<const LanguageText> EnglishTexts() { return kTexts; }

}  // namespace suite
