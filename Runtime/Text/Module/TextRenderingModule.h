// The text rendering module: the engine's one text interface object, installed at engine start with the
// per-frame aging of generated text meshes and the flush after scene loads, removed at engine end.
#pragma once

/// Adds the module's start and end to the engine's initialization and cleanup lists.
void RegisterModule_TextRendering();
/// The module's start: the interface, the player-loop hook and the event callbacks.
void StartTextRenderingModule();
/// The module's end: no interface any more, and no generated text meshes.
void EndTextRenderingModule();
