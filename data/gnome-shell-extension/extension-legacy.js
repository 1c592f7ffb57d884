// Loader for GNOME Shell 43 and 44, which load extensions as scripts.

/* exported init */

const {Clutter, Gio, GLib, GnomeDesktop, GObject, Meta, Shell} = imports.gi;
const ExtensionUtils = imports.misc.extensionUtils;
const KeyboardManager = imports.misc.keyboardManager;
const Main = imports.ui.main;

const Me = ExtensionUtils.getCurrentExtension();
const {TavixService} = Me.imports.service;
const {Typist} = Me.imports.typist;
const {Paster} = Me.imports.paster;

class TavixExtension {
    enable() {
        this._service = new TavixService({
            Clutter, Gio, GLib, GnomeDesktop, GObject, Meta, Shell, Main, KeyboardManager, Typist, Paster,
        });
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
