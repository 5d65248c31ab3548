// The player's drivers: the lists of every native class, engine module and internal-call binding the program
// links, and the services the libraries it links offer the ones below them. They name code of every library,
// so they sit above all of them; the program installs them before anything starts.
#pragma once

/// Installs the class, module and binding drivers and the services of the higher libraries: the scripting
/// bridge (with the scripting classes), the player's start-up steps of the shader and graphics code, the
/// graphics back ends device creation makes, what the loads ask of the scripting runtime, the player and the
/// shell, and the download cache of the asset-bundle loads. A second call changes nothing.
void InstallPlayerDrivers();

/// The module driver: calls every optional engine module's registration function, in the fixed module order.
/// Each adds one callback to the second, the initialize and the clean-up lifecycle list. The lifecycle
/// lists' one-time setup runs it first, as the start-up registration.
void RegisterAllModules();
