// What the macro recorder (replaykit.exe) and the programs that start it agree on: where
// the installer records its folder, its program file, and the named events of a
// recording round. The recorder reports a recorded macro's name through the shared
// exchange buffer (engine/shared_buffer.h); an empty name means nothing was recorded.
#pragma once

namespace engine {

// HKLM: "InstallDir" names the recorder's folder.
inline constexpr char16_t kRecorderProductKey[] = u"SOFTWARE\\Apps\\KORU Replaykit";
inline constexpr char16_t kRecorderFolderValue[] = u"InstallDir";
inline constexpr char16_t kRecorderProgramFile[] = u"replaykit.exe";

// Auto-reset: a later start asks the resident recorder to record again (Run); the
// recorder says a round is over (End); Stop ends the resident recorder.
inline constexpr char16_t kRecorderRunEvent[] = u"KoruReplaykitRunEvent";
inline constexpr char16_t kRecorderEndEvent[] = u"KoruReplaykitEndEvent";
inline constexpr char16_t kRecorderStopEvent[] = u"KoruReplaykitStopEvent";
// Owned by the resident recorder.
inline constexpr char16_t kRecorderMutex[] = u"KoruReplaykitMutex";

}  // namespace engine
