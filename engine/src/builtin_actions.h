// The action kinds that carry no data of their own: each is its kind number and an
// Execute step. The steps live in the execute_*.cpp files, one group per file.
#pragma once

#include "engine/action.h"

namespace engine {

// Each action kind without data is one instance of this template. The kind number K goes to the
// Action base, so every alias below carries its own kind.
template <ce::DWORD K>
class BuiltinAction : public Action {
public:
    BuiltinAction() : Action(K) {}
    // Declared for every K but defined only by the specializations below, so using a K that has no
    // specialization fails when linking.
    void Execute() override;
};

using NoneAction = BuiltinAction<kKindNone>;
using ThroughAction = BuiltinAction<kKindThrough>;
using InputPanelAction = BuiltinAction<kKindInputPanel>;
using StartMenuAction = BuiltinAction<kKindStartMenu>;
using TodayAction = BuiltinAction<kKindToday>;
using ScrollDownAction = BuiltinAction<kKindScrollDown>;
using ScrollUpAction = BuiltinAction<kKindScrollUp>;
using ScrollLeftAction = BuiltinAction<kKindScrollLeft>;
using ScrollRightAction = BuiltinAction<kKindScrollRight>;
using DisplayOnOffAction = BuiltinAction<kKindDisplayOnOff>;
using MemorySettingAction = BuiltinAction<kKindMemorySetting>;
using PowerSettingAction = BuiltinAction<kKindPowerSetting>;
using BacklightSettingAction = BuiltinAction<kKindBacklightSetting>;
using EnterAction = BuiltinAction<kKindEnter>;
using ContextMenuAction = BuiltinAction<kKindContextMenu>;
using OkCloseAction = BuiltinAction<kKindOkClose>;
using RotateScreenAction = BuiltinAction<kKindRotateScreen>;
using SoftKeyLeftAction = BuiltinAction<kKindSoftKeyLeft>;
using SoftKeyRightAction = BuiltinAction<kKindSoftKeyRight>;

// Every kind above has its own step.
template <>
void NoneAction::Execute();
// Specializations must be declared before any use of the alias's Execute, so that the generic
// member is never instantiated for these kinds.
template <>
void ThroughAction::Execute();
template <>
void InputPanelAction::Execute();
template <>
void StartMenuAction::Execute();
template <>
void TodayAction::Execute();
template <>
void ScrollDownAction::Execute();
template <>
void ScrollUpAction::Execute();
template <>
void ScrollLeftAction::Execute();
template <>
void ScrollRightAction::Execute();
template <>
void DisplayOnOffAction::Execute();
template <>
void MemorySettingAction::Execute();
template <>
void PowerSettingAction::Execute();
template <>
void BacklightSettingAction::Execute();
template <>
void EnterAction::Execute();
template <>
void ContextMenuAction::Execute();
template <>
void OkCloseAction::Execute();
template <>
void RotateScreenAction::Execute();
template <>
void SoftKeyLeftAction::Execute();
template <>
void SoftKeyRightAction::Execute();

}  // namespace engine
