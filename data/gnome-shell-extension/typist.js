// Typing through the shell's own virtual keyboard, for the service in
// service.js. No imports or exports: the loader hands in the modules (see
// service.js).

/* exported Typist */

var LAYOUT_NAME = 'tavix';
var DEFAULT_LOCALE = 'en_US';
var UNICODE_KEYSYM = 0x1000000;
// The key that tells when the shell's key queue is empty: a function key
// no layout of a user's carries, and no character of a text can be sent
// as, since characters go as their Unicode key symbols.
var DRAIN_MARKER_KEYSYM = 0xffe0;
var DRAIN_MARKER_NAME = 'F35';
var EVDEV_KEY_CAPSLOCK = 58;
var DRAIN_TIMEOUT_MS = 5000;
var DRAIN_MS_PER_KEY = 2;
// Batches of one delivery follow each other within milliseconds.
var IDLE_RESTORE_MS = 3000;
var KEYSYM_RETURN = 0xff0d;
var KEYSYM_TAB = 0xff09;
var KEYSYM_SPACE = 0x20;
// Keys of their own in every layout of ours; any other key symbol goes on
// a slot.
var FIXED_KEYSYMS = [KEYSYM_RETURN, KEYSYM_TAB, KEYSYM_SPACE];
// Keys that carry plain characters on every usual layout, so that no
// shortcut of the desktop sits on them; each holds two characters.
var SLOT_KEYS = [
    'TLDE', 'AE01', 'AE02', 'AE03', 'AE04', 'AE05', 'AE06', 'AE07', 'AE08', 'AE09', 'AE10', 'AE11', 'AE12',
    'AD01', 'AD02', 'AD03', 'AD04', 'AD05', 'AD06', 'AD07', 'AD08', 'AD09', 'AD10', 'AD11', 'AD12',
    'AC01', 'AC02', 'AC03', 'AC04', 'AC05', 'AC06', 'AC07', 'AC08', 'AC09', 'AC10', 'AC11', 'BKSL',
    'LSGT', 'AB01', 'AB02', 'AB03', 'AB04', 'AB05', 'AB06', 'AB07', 'AB08', 'AB09', 'AB10',
];
var SLOT_COUNT = SLOT_KEYS.length * 2;

// The shell's virtual keyboard looks a key symbol up only in the layout
// active now, and only at the plain and the Shift level. So every text is
// typed through a layout of our own, written for the characters it holds,
// and the user's keymap is put back afterwards. Key events wait in the
// shell's queue for a while after they were sent; a keymap change overtakes
// them on the way to the window, so the keymap changes only once the
// queue is empty, which a key of ours bound in the shell tells.
var Typist = class {
    constructor(modules) {
        const {Clutter, Gio, GLib} = modules;
        this._m = modules;
        this._inputSources = new Gio.Settings({schema_id: 'org.gnome.desktop.input-sources'});
        this._seat = Clutter.get_default_backend().get_default_seat();
        this._device = this._seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._layoutPath = GLib.build_filenamev([GLib.get_user_config_dir(), 'xkb', 'symbols', LAYOUT_NAME]);
        this._slots = null; // our layout's characters, when it is the keymap
        this._localeLayout = null;
        this._capsWasOn = false;
        this._userChangedLayout = false;
        this._ownChange = false;
        this._drainWaiters = [];
        this._keysQueued = 0; // since the queue was last seen empty
        this._idleRestoreId = 0;
        this._busy = Promise.resolve();

        this._markerAction = 0;
        this._acceleratorId = global.display.connect('accelerator-activated', (display, action) => {
            if (action === this._markerAction)
                this._drainWaiters.splice(0).forEach(resolve => resolve(true));
        });
        this._groupId = global.backend.connect('keymap-layout-group-changed', () => {
            if (this._slots && !this._ownChange)
                this._userChangedLayout = true;
        });
    }

    destroy() {
        this._cancelIdleRestore();
        this._restoreNow();
        global.backend.disconnect(this._groupId);
        global.display.disconnect(this._acceleratorId);
        this._drainWaiters.splice(0).forEach(resolve => resolve(false));
        this._device = null;
    }

    // One call at a time, in the order they came.
    _serial(work) {
        const next = this._busy.then(work);
        this._busy = next.catch(() => {});
        return next;
    }

    // Presses the keys given as key symbols, in order; refuses them all,
    // before a key goes, when one is not a key it can press.
    type(keysyms) {
        this._cancelIdleRestore();
        return this._serial(() => this._type(keysyms)).finally(() => this._restoreWhenIdle());
    }

    // A caller that went away mid-delivery must not leave the user with
    // our keymap.
    _restoreWhenIdle() {
        const {GLib} = this._m;
        this._cancelIdleRestore();
        this._idleRestoreId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, IDLE_RESTORE_MS, () => {
            this._idleRestoreId = 0;
            this.restore().catch(logError);
            return GLib.SOURCE_REMOVE;
        });
    }

    _cancelIdleRestore() {
        if (this._idleRestoreId)
            this._m.GLib.source_remove(this._idleRestoreId);
        this._idleRestoreId = 0;
    }

    restore() {
        this._cancelIdleRestore();
        return this._serial(async () => {
            if (this._slots)
                await this._drain();
            this._restoreNow();
        });
    }

    async _type(keysyms) {
        const strokes = planStrokes(keysyms);
        let start = 0;
        while (start < strokes.length) {
            // As many strokes as the layout can hold; it changes only when
            // a character it lacks comes up.
            const end = this._fitting(strokes, start);
            if (this._userChangedLayout)
                throw new Error('the keyboard layout was changed during typing');
            this._press(strokes.slice(start, end));
            start = end;
            if (start < strokes.length)
                await this._useLayoutFor(strokes, start);
        }
        if (!await this._drain())
            throw new Error('the keys were not handed on in time');
        if (this._userChangedLayout)
            throw new Error('the keyboard layout was changed during typing');
    }

    // The end of the run of strokes from start on that the current layout
    // types, after making it the keymap when it is not.
    _fitting(strokes, start) {
        if (!this._slots)
            this._switchTo(this._layoutFor(strokes, start, new Map()));
        let end = start;
        while (end < strokes.length && (strokes[end].fixed || this._slots.has(strokes[end].keysym)))
            end++;
        return end;
    }

    async _useLayoutFor(strokes, start) {
        if (!await this._drain())
            throw new Error('the keys were not handed on in time');
        this._switchTo(this._layoutFor(strokes, start, this._slots));
    }

    // Slots for the characters from start on, keeping those already given
    // while there is room, and starting afresh when there is none.
    _layoutFor(strokes, start, given) {
        let slots = new Map(given);
        for (let i = start; i < strokes.length && slots.size < SLOT_COUNT; i++) {
            const {keysym, fixed} = strokes[i];
            if (!fixed && !slots.has(keysym))
                slots.set(keysym, slots.size);
        }
        if (!strokes.slice(start).some(s => !s.fixed && !slots.has(s.keysym)))
            return slots;
        if (given.size > 0 && !slots.has(strokes[start].keysym))
            return this._layoutFor(strokes, start, new Map());
        return slots;
    }

    _switchTo(slots) {
        const {GLib} = this._m;
        const dir = GLib.path_get_dirname(this._layoutPath);
        GLib.mkdir_with_parents(dir, 0o700);
        GLib.file_set_contents(this._layoutPath, symbolsFile(slots));
        const first = !this._slots;
        if (first) {
            this._userChangedLayout = false;
            this._capsWasOn = this._seat.get_keymap().get_caps_lock_state();
            if (this._capsWasOn)
                this._tapCapsLock();
        }
        // Ours comes first: clients that lose track of the locked group
        // fall back to the first one.
        const user = this._userKeymap();
        this._ownChange = true;
        global.backend.set_keymap(`${LAYOUT_NAME},${user.layout}`, `,${user.variant}`, user.options);
        global.backend.lock_layout_group(0);
        this._ownChange = false;
        this._slots = slots;
        if (first)
            this._grabMarker();
    }

    // The shell binds a key symbol to the keys that carry it in the keymap
    // of the moment, so the marker can be bound only while ours is it.
    _grabMarker() {
        const {Meta, Shell, Main} = this._m;
        this._markerAction = global.display.grab_accelerator(DRAIN_MARKER_NAME, Meta.KeyBindingFlags.NONE);
        if (!this._markerAction) {
            this._restoreNow();
            throw new Error('the shell does not let us watch its key queue');
        }
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(this._markerAction), Shell.ActionMode.ALL);
    }

    // The user's keymap as the shell made it from the input source in use:
    // the layouts of its group, then the one of the language the shell
    // speaks (for mnemonics such as Alt+Ф); the options the user chose.
    _userKeymap() {
        const current = this._m.KeyboardManager.getKeyboardManager().currentLayout;
        const options = this._inputSources.get_strv('xkb-options').join(',');
        if (!current)
            return {layout: 'us', variant: '', layouts: 'us', variants: '', options, groupIndex: 0};
        this._localeLayout ??= localeLayout(this._m);
        const group = [...current.group, this._localeLayout];
        return {
            layout: current.layout,
            variant: current.variant,
            layouts: group.map(g => g.layout).join(','),
            variants: group.map(g => g.variant).join(','),
            options,
            groupIndex: current.groupIndex,
        };
    }

    // The user's keymap as the shell keeps it: a layout the user switched
    // to meanwhile stays chosen. The shell, which last set the same one,
    // takes it for its own again.
    _restoreNow() {
        if (!this._slots)
            return;
        this._slots = null;
        if (this._markerAction)
            global.display.ungrab_accelerator(this._markerAction);
        this._markerAction = 0;
        const user = this._userKeymap();
        this._ownChange = true;
        global.backend.set_keymap(user.layouts, user.variants, user.options);
        global.backend.lock_layout_group(user.groupIndex);
        this._ownChange = false;
        if (this._capsWasOn)
            this._tapCapsLock();
        this._capsWasOn = false;
        this._userChangedLayout = false;
        // The keymap is compiled; the file was only its way in.
        try {
            this._m.Gio.File.new_for_path(this._layoutPath).delete(null);
        } catch (e) {
            // not there: nothing to remove
        }
    }

    _press(strokes) {
        const {Clutter, GLib} = this._m;
        this._keysQueued += strokes.length;
        for (const {keysym} of strokes) {
            const time = GLib.get_monotonic_time();
            this._device.notify_keyval(time, keysym, Clutter.KeyState.PRESSED);
            this._device.notify_keyval(time, keysym, Clutter.KeyState.RELEASED);
        }
    }

    _tapCapsLock() {
        const {Clutter, GLib} = this._m;
        const time = GLib.get_monotonic_time();
        this._device.notify_key(time, EVDEV_KEY_CAPSLOCK, Clutter.KeyState.PRESSED);
        this._device.notify_key(time, EVDEV_KEY_CAPSLOCK, Clutter.KeyState.RELEASED);
    }

    // Resolves true once every key sent before has passed the shell's
    // queue, false when that was not seen in time.
    _drain() {
        const {GLib} = this._m;
        if (!this._markerAction)
            return Promise.resolve(!this._slots);
        // The shell handles a few thousand keys a second, less when busy.
        const timeoutMs = DRAIN_TIMEOUT_MS + this._keysQueued * DRAIN_MS_PER_KEY;
        return new Promise(resolve => {
            let timeoutId = 0;
            const done = ok => {
                if (timeoutId)
                    GLib.source_remove(timeoutId);
                timeoutId = 0;
                this._keysQueued = 0;
                resolve(ok);
            };
            this._drainWaiters.push(done);
            timeoutId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, timeoutMs, () => {
                timeoutId = 0;
                const i = this._drainWaiters.indexOf(done);
                if (i >= 0)
                    this._drainWaiters.splice(i, 1);
                resolve(false);
                return GLib.SOURCE_REMOVE;
            });
            this._press([{keysym: DRAIN_MARKER_KEYSYM}]);
        });
    }
};


// Each key symbol as one stroke. A slot carries a character's key symbol
// as the layout file names it, U and the code point, which XKB reads as the
// code point itself below U+0100 and as the Unicode key symbol from there
// on; a key symbol of no other kind has a key here.
function planStrokes(keysyms) {
    return keysyms.map((keysym, i) => {
        const fixed = FIXED_KEYSYMS.includes(keysym);
        if (!fixed && !isCharacterKeysym(keysym)) {
            throw new Error(`key ${i + 1} of ${keysyms.length}, the key symbol 0x${keysym.toString(16)}, ` +
                'has no key here: only Return, Tab and characters are typed');
        }
        return {keysym, fixed};
    });
}

function isCharacterKeysym(keysym) {
    const codepoint = keysym & ~UNICODE_KEYSYM;
    return keysym === codepoint ? (keysym > 0x20 && keysym < 0x7f) || (keysym >= 0xa0 && keysym < 0x100)
        : codepoint >= 0x100 && codepoint <= 0x10ffff;
}

// An XKB symbols file that puts the slots' characters on the keys, two to
// a key (plain and Shift), beside Enter, Tab, space and the drain marker.
// None of them repeats: clients repeat a key themselves while its release
// has not reached them, and on a busy machine that can take longer than
// the repeat delay.
function symbolsFile(slots) {
    const chars = [];
    for (const [keysym, slot] of slots)
        chars[slot] = keysym;
    const name = keysym => `U${(keysym & ~UNICODE_KEYSYM).toString(16).toUpperCase().padStart(4, '0')}`;
    const lines = [`xkb_symbols "basic" {`, `    name[Group1] = "Tavix";`,
        '    key <RTRN> { repeat = No, [ Return ] };', '    key <TAB> { repeat = No, [ Tab ] };',
        '    key <SPCE> { repeat = No, [ space ] };', '    key <LFSH> { [ Shift_L ] };',
        `    key <FK12> { repeat = No, [ ${DRAIN_MARKER_NAME} ] };`];
    SLOT_KEYS.forEach((key, i) => {
        const plain = chars[2 * i];
        const shifted = chars[2 * i + 1];
        if (plain === undefined)
            return;
        const syms = shifted === undefined ? name(plain) : `${name(plain)}, ${name(shifted)}`;
        lines.push(`    key <${key}> { repeat = No, type = "${shifted === undefined ? 'ONE_LEVEL' : 'TWO_LEVEL'}", [ ${syms} ] };`);
    });
    lines.push('};', '');
    return lines.join('\n');
}

// The layout the shell adds to every group for the language of its own
// texts, found as the shell finds it.
function localeLayout({GLib, GnomeDesktop}) {
    let locale = GLib.get_language_names()[0];
    if (!locale.includes('_'))
        locale = DEFAULT_LOCALE;
    let [found, , id] = GnomeDesktop.get_input_source_from_locale(locale);
    if (!found)
        [, , id] = GnomeDesktop.get_input_source_from_locale(DEFAULT_LOCALE);
    const [known, , , layout, variant] = new GnomeDesktop.XkbInfo().get_layout_info(id);
    return known ? {layout, variant} : {layout: 'us', variant: ''};
}
