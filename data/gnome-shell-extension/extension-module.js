// Loader for GNOME Shell 45 and later, which load extensions as modules.

import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import GnomeDesktop from 'gi://GnomeDesktop';
import GObject from 'gi://GObject';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import * as KeyboardManager from 'resource:///org/gnome/shell/misc/keyboardManager.js';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import {TavixService} from './service.js';
import {Typist} from './typist.js';
import {Paster} from './paster.js';

export default class TavixExtension extends Extension {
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
