// Loader for GNOME Shell 43 and 44, which load extensions as scripts.

/* exported init */

const {Clutter, Gio, GLib, GObject, Meta, Shell} = imports.gi;
const ExtensionUtils = imports.misc.extensionUtils;
const KeyboardManager = imports.misc.keyboardManager;
const Main = imports.ui.main;

const {TavixService} = ExtensionUtils.getCurrentExtension().imports.service;

class TavixExtension {
    enable() {
        this._service = new TavixService({Clutter, Gio, GLib, GObject, Meta, Shell, Main, KeyboardManager});
        this._service.enable();
    }

    disable() {
        this._service?.disable();
        this._service = null;
    }
}

function init() {
    return new TavixExtension();
}
