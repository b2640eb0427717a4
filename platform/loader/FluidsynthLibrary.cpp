// FluidSynth's functions the MIDI decoder calls, forwarded to the library opened at the first call
// (see LateLibrary.h). Only a MIDI file needs it.
#include <fluidsynth.h>

#include "platform/loader/LateLibrary.h"

namespace {

// Gives the handle in which the forwarders below look up their functions. KVL_FORWARD takes this
// function by name and calls it inside the initialiser of the forwarder's own static pointer, so
// it runs on a forwarder's first call and not on later ones.
void* fluidsynth() {
    // The static is initialised once, and threads that arrive while the file is being opened wait
    // for the result. openLibrary ends the process rather than return null, so the callers need no
    // null check.
    static void* const library = kvl::late::openLibrary(KVL_FLUIDSYNTH_SONAME);
    return library;
}

}  // namespace

// The parameters and the arguments each stand in their own parentheses, so that the commas inside
// them do not split the macro's arguments. For example, the first new_fluid_settings() opens the
// library, looks up "new_fluid_settings" and keeps the address; a second one goes straight through
// that address, and a first delete_fluid_settings(settings) only looks up its own name in the open
// library. A function missing from the library therefore shows only when it is first called.
KVL_FORWARD(fluidsynth, fluid_settings_t*, new_fluid_settings, (void), ())
KVL_FORWARD(fluidsynth, void, delete_fluid_settings, (fluid_settings_t * settings), (settings))
KVL_FORWARD(fluidsynth, int, fluid_settings_setint,
            (fluid_settings_t * settings, const char* name, int value), (settings, name, value))
KVL_FORWARD(fluidsynth, int, fluid_settings_setnum,
            (fluid_settings_t * settings, const char* name, double value), (settings, name, value))
KVL_FORWARD(fluidsynth, int, fluid_settings_setstr,
            (fluid_settings_t * settings, const char* name, const char* value),
            (settings, name, value))
KVL_FORWARD(fluidsynth, fluid_log_function_t, fluid_set_log_function,
            (int level, fluid_log_function_t function, void* data), (level, function, data))
KVL_FORWARD(fluidsynth, fluid_synth_t*, new_fluid_synth, (fluid_settings_t * settings), (settings))
KVL_FORWARD(fluidsynth, void, delete_fluid_synth, (fluid_synth_t * synth), (synth))
KVL_FORWARD(fluidsynth, int, fluid_synth_sfload,
            (fluid_synth_t * synth, const char* file, int resetPresets),
            (synth, file, resetPresets))
KVL_FORWARD(fluidsynth, int, fluid_synth_all_notes_off, (fluid_synth_t * synth, int channel),
            (synth, channel))
KVL_FORWARD(fluidsynth, int, fluid_synth_system_reset, (fluid_synth_t * synth), (synth))
KVL_FORWARD(fluidsynth, int, fluid_synth_get_active_voice_count, (fluid_synth_t * synth), (synth))
KVL_FORWARD(fluidsynth, int, fluid_synth_write_float,
            (fluid_synth_t * synth, int length, void* left, int leftOffset, int leftStep,
             void* right, int rightOffset, int rightStep),
            (synth, length, left, leftOffset, leftStep, right, rightOffset, rightStep))
KVL_FORWARD(fluidsynth, fluid_player_t*, new_fluid_player, (fluid_synth_t * synth), (synth))
KVL_FORWARD(fluidsynth, void, delete_fluid_player, (fluid_player_t * player), (player))
KVL_FORWARD(fluidsynth, int, fluid_player_add_mem,
            (fluid_player_t * player, const void* buffer, size_t length), (player, buffer, length))
KVL_FORWARD(fluidsynth, int, fluid_player_play, (fluid_player_t * player), (player))
KVL_FORWARD(fluidsynth, int, fluid_player_stop, (fluid_player_t * player), (player))
KVL_FORWARD(fluidsynth, int, fluid_player_seek, (fluid_player_t * player, int ticks),
            (player, ticks))
KVL_FORWARD(fluidsynth, int, fluid_player_get_status, (fluid_player_t * player), (player))
KVL_FORWARD(fluidsynth, int, fluid_player_get_midi_tempo, (fluid_player_t * player), (player))
