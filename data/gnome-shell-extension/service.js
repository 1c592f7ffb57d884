// The extension's work, the same for every GNOME Shell version: a small
// D-Bus object on the session bus that lists windows, activates one, tells
// which has the focus, and types text through a virtual keyboard of the
// shell's own, or offers it on the clipboard for the window's own paste. Written without imports or exports: each version's loader
// hands in the modules it needs, and the build makes this file a module
// for the shells that load only modules.

/* exported TavixService */

var TavixService = class {
    constructor(modules) {
        this._m = modules;
        this._typist = null;
        this._paster = null;
        this._impl = null;
        this._nameId = 0;
        this._myUid = new modules.Gio.Credentials().get_unix_user();
        this._callerUids = new Map();
    }

    enable() {
        const {Gio} = this._m;
        this._typist = new Typist(this._m);
        this._paster = new Paster(this._m);
        this._impl = Gio.DBusExportedObject.wrapJSObject(TAVIX_INTERFACE, this);
        this._impl.export(Gio.DBus.session, TAVIX_OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, TAVIX_BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        if (this._nameId)
            this._m.Gio.bus_unown_name(this._nameId);
        this._nameId = 0;
        this._impl?.unexport();
        this._impl = null;
        this._typist?.destroy();
        this._typist = null;
        this._paster?.destroy();
        this._paster = null;
        this._callerUids.clear();
    }

    get Version() {
        return TAVIX_INTERFACE_VERSION;
    }

    ListWindowsAsync(params, invocation) {
        this._answer(invocation, () => {
            const {GLib} = this._m;
            const focus = global.display.focus_window;
            const rows = listWindows(this._m).map(w => [w.get_id(), w.get_title() ?? '',
                w.get_gtk_application_id() ?? w.get_wm_class() ?? '', w.get_pid(), w === focus]);
            return new GLib.Variant('(a(tssub))', [rows]);
        });
    }

    FocusedWindowAsync(params, invocation) {
        this._answer(invocation, () => {
            const focus = global.display.focus_window;
            return new this._m.GLib.Variant('(t)', [focus ? focus.get_id() : 0]);
        });
    }

    ActivateAsync([id], invocation) {
        this._answer(invocation, async () => {
            const window = listWindows(this._m).find(w => w.get_id() === id);
            if (!window)
                throw new Error('no window has that id');
            await activate(this._m, window);
            return new this._m.GLib.Variant('(b)', [global.display.focus_window === window]);
        });
    }

    TypeTextAsync([text], invocation) {
        this._answer(invocation, async () => {
            await this._typist.type(text);
            return new this._m.GLib.Variant('(u)', [text.length]);
        });
    }

    RestoreKeyboardAsync(params, invocation) {
        this._answer(invocation, async () => {
            await this._typist.restore();
            return null;
        });
    }

    OfferPasteAsync([text, primary], invocation) {
        this._answer(invocation, async () => {
            const size = await this._paster.offer(text, primary, invocation.get_sender());
            return new this._m.GLib.Variant('(t)', [size]);
        });
    }

    PressPasteChordAsync([keys], invocation) {
        this._answer(invocation, () => {
            this._paster.pressChord(keys);
            return null;
        });
    }

    PasteReadingAsync([known, limitMs], invocation) {
        this._answer(invocation, async () => {
            const reading = await this._paster.reading(known, limitMs);
            return new this._m.GLib.Variant('(tb)', [reading.read, reading.finished]);
        });
    }

    RestoreClipboardAsync(params, invocation) {
        this._answer(invocation, () => {
            this._paster.restore();
            return null;
        });
    }

    // Runs work for the session's own user only, and answers with what it
    // returns or the error it throws.
    async _answer(invocation, work) {
        try {
            const uid = await this._callerUid(invocation.get_sender());
            if (uid !== this._myUid) {
                invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                    'only the session\'s own user may use this');
                return;
            }
            invocation.return_value(await work());
        } catch (e) {
            invocation.return_dbus_error(`${TAVIX_BUS_NAME}.Error.Failed`, e.message ?? String(e));
        }
    }

    _callerUid(sender) {
        const {Gio, GLib} = this._m;
        if (this._callerUids.has(sender))
            return Promise.resolve(this._callerUids.get(sender));
        return new Promise((resolve, reject) => {
            Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                'GetConnectionUnixUser', new GLib.Variant('(s)', [sender]), new GLib.VariantType('(u)'),
                Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                    try {
                        const [uid] = connection.call_finish(result).deep_unpack();
                        // Unique names are never reused within a bus's life.
                        this._callerUids.set(sender, uid);
                        resolve(uid);
                    } catch (e) {
                        reject(e);
                    }
                });
        });
    }
};

var TAVIX_BUS_NAME = 'io.github.tavix.Shell';
var TAVIX_OBJECT_PATH = '/io/github/tavix/Shell';
var TAVIX_INTERFACE_VERSION = 2;
var TAVIX_INTERFACE = `<node>
  <interface name="io.github.tavix.Shell1">
    <property name="Version" type="u" access="read"/>
    <method name="ListWindows">
      <arg name="windows" type="a(tssub)" direction="out"/>
    </method>
    <method name="FocusedWindow">
      <arg name="id" type="t" direction="out"/>
    </method>
    <method name="Activate">
      <arg name="id" type="t" direction="in"/>
      <arg name="focused" type="b" direction="out"/>
    </method>
    <method name="TypeText">
      <arg name="text" type="s" direction="in"/>
      <arg name="handed_over" type="u" direction="out"/>
    </method>
    <method name="RestoreKeyboard"/>
    <method name="OfferPaste">
      <arg name="text" type="s" direction="in"/>
      <arg name="primary" type="b" direction="in"/>
      <arg name="size" type="t" direction="out"/>
    </method>
    <method name="PressPasteChord">
      <arg name="keys" type="au" direction="in"/>
    </method>
    <method name="PasteReading">
      <arg name="known" type="t" direction="in"/>
      <arg name="limit_ms" type="u" direction="in"/>
      <arg name="read" type="t" direction="out"/>
      <arg name="finished" type="b" direction="out"/>
    </method>
    <method name="RestoreClipboard"/>
  </interface>
</node>`;

// Top-level windows that could take typing, bottom to top.
function listWindows({Meta}) {
    const kinds = [Meta.WindowType.NORMAL, Meta.WindowType.DIALOG, Meta.WindowType.MODAL_DIALOG,
        Meta.WindowType.UTILITY];
    return global.get_window_actors()
        .map(actor => actor.get_meta_window())
        .filter(w => w && !w.is_override_redirect() && kinds.includes(w.get_window_type()));
}

// The overview grabs the keyboard and eats activations made while it
// animates: hide it first, activate once it is gone and the main loop idles.
function activate({GLib, Main}, window) {
    return new Promise(resolve => {
        const go = () => GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
            window.activate(global.display.get_current_time_roundtrip());
            resolve();
            return GLib.SOURCE_REMOVE;
        });
        if (!Main.overview.visible) {
            go();
            return;
        }
        const id = Main.overview.connect('hidden', () => {
            Main.overview.disconnect(id);
            go();
        });
        Main.overview.hide();
    });
}

// The shell's virtual keyboard looks a key symbol up only in the layout
// active now, and only at the plain and the Shift level. So every text is
// typed through a layout of our own, written for the characters it holds,
// and the user's keymap is put back afterwards. Key events wait in the
// shell's queue for a while after they were sent; a keymap change overtakes
// them on the way to the window, so the keymap changes only once the
// queue is empty, which a key bound to a private character tells.
var Typist = class {
    constructor(modules) {
        const {Clutter, GLib} = modules;
        this._m = modules;
        this._seat = Clutter.get_default_backend().get_default_seat();
        this._device = this._seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._layoutPath = GLib.build_filenamev([GLib.get_user_config_dir(), 'xkb', 'symbols', LAYOUT_NAME]);
        this._slots = null; // our layout's characters, when it is the keymap
        this._capsWasOn = false;
        this._userChangedLayout = false;
        this._ownChange = false;
        this._drainWaiters = [];
        this._keysQueued = 0; // since the queue was last seen empty
        this._idleRestoreId = 0;
        this._busy = Promise.resolve();

        this._sentinelAction = 0;
        this._acceleratorId = global.display.connect('accelerator-activated', (display, action) => {
            if (action === this._sentinelAction)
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

    type(text) {
        this._cancelIdleRestore();
        return this._serial(() => this._type(text)).finally(() => this._restoreWhenIdle());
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

    async _type(text) {
        const strokes = planStrokes(text);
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
        const user = this._userLayout();
        this._ownChange = true;
        global.backend.set_keymap(`${LAYOUT_NAME},${user.layout}`, `,${user.variant}`, user.options);
        global.backend.lock_layout_group(0);
        this._ownChange = false;
        this._slots = slots;
        if (first)
            this._grabSentinel();
    }

    // The shell binds a key symbol to the keys that carry it in the keymap
    // of the moment, so the sentinel can be bound only while ours is it.
    _grabSentinel() {
        const {Meta, Shell, Main} = this._m;
        this._sentinelAction = global.display.grab_accelerator(keysymName(SENTINEL_CODEPOINT),
            Meta.KeyBindingFlags.NONE);
        if (!this._sentinelAction) {
            this._restoreNow();
            throw new Error('the shell does not let us watch its key queue');
        }
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(this._sentinelAction), Shell.ActionMode.ALL);
    }

    _userLayout() {
        const manager = this._m.KeyboardManager.getKeyboardManager();
        const current = manager.currentLayout;
        return {
            layout: current?.layout ?? 'us',
            variant: current?.variant ?? '',
            options: manager._buildOptionsString?.() ?? '',
        };
    }

    // The user's keymap as the shell keeps it: a layout the user switched
    // to meanwhile stays chosen.
    _restoreNow() {
        if (!this._slots)
            return;
        this._slots = null;
        if (this._sentinelAction)
            global.display.ungrab_accelerator(this._sentinelAction);
        this._sentinelAction = 0;
        const manager = this._m.KeyboardManager.getKeyboardManager();
        this._ownChange = true;
        manager._currentKeymap = null;
        if (manager.currentLayout)
            manager.reapply();
        else
            global.backend.set_keymap('us', '', '');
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
        if (!this._sentinelAction)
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
            this._press([{keysym: SENTINEL_CODEPOINT | UNICODE_KEYSYM}]);
        });
    }
};

var LAYOUT_NAME = 'tavix';
var UNICODE_KEYSYM = 0x1000000;
var SENTINEL_CODEPOINT = 0x10fffd;
var EVDEV_KEY_CAPSLOCK = 58;
var DRAIN_TIMEOUT_MS = 5000;
var DRAIN_MS_PER_KEY = 2;
// Batches of one delivery follow each other within milliseconds.
var IDLE_RESTORE_MS = 3000;
var KEYSYM_RETURN = 0xff0d;
var KEYSYM_TAB = 0xff09;
var KEYSYM_SPACE = 0x20;
// Keys that carry plain characters on every usual layout, so that no
// shortcut of the desktop sits on them; each holds two characters.
var SLOT_KEYS = [
    'TLDE', 'AE01', 'AE02', 'AE03', 'AE04', 'AE05', 'AE06', 'AE07', 'AE08', 'AE09', 'AE10', 'AE11', 'AE12',
    'AD01', 'AD02', 'AD03', 'AD04', 'AD05', 'AD06', 'AD07', 'AD08', 'AD09', 'AD10', 'AD11', 'AD12',
    'AC01', 'AC02', 'AC03', 'AC04', 'AC05', 'AC06', 'AC07', 'AC08', 'AC09', 'AC10', 'AC11', 'BKSL',
    'LSGT', 'AB01', 'AB02', 'AB03', 'AB04', 'AB05', 'AB06', 'AB07', 'AB08', 'AB09', 'AB10',
];
var SLOT_COUNT = SLOT_KEYS.length * 2;

// The key symbol a character is sent as: Latin-1 has its own, everything
// else the Unicode form, as the layout file names it.
function keysymFor(codepoint) {
    return codepoint < 0x100 ? codepoint : codepoint | UNICODE_KEYSYM;
}

function keysymName(codepoint) {
    return `U${codepoint.toString(16).toUpperCase().padStart(4, '0')}`;
}

// Each character of the text as one key stroke: LF is Enter, Tab is Tab,
// space has its own key; other control characters are refused.
function planStrokes(text) {
    const strokes = [];
    for (const ch of text) {
        const cp = ch.codePointAt(0);
        if (cp === 0x0a)
            strokes.push({keysym: KEYSYM_RETURN, fixed: true});
        else if (cp === 0x09)
            strokes.push({keysym: KEYSYM_TAB, fixed: true});
        else if (cp === 0x20)
            strokes.push({keysym: KEYSYM_SPACE, fixed: true});
        else if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || (cp >= 0xd800 && cp < 0xe000))
            throw new Error(`U+${cp.toString(16).toUpperCase().padStart(4, '0')} cannot be typed`);
        else
            strokes.push({keysym: keysymFor(cp), fixed: false});
    }
    return strokes;
}

// An XKB symbols file that puts the slots' characters on the keys, two to
// a key (plain and Shift), beside Enter, Tab, space and the sentinel. None
// of them repeats: clients repeat a key themselves while its release has
// not reached them, and on a busy machine that can take longer than the
// repeat delay.
function symbolsFile(slots) {
    const chars = [];
    for (const [keysym, slot] of slots)
        chars[slot] = keysym;
    const name = keysym => keysymName(keysym & ~UNICODE_KEYSYM);
    const lines = [`xkb_symbols "basic" {`, `    name[Group1] = "Tavix";`,
        '    key <RTRN> { repeat = No, [ Return ] };', '    key <TAB> { repeat = No, [ Tab ] };',
        '    key <SPCE> { repeat = No, [ space ] };', '    key <LFSH> { [ Shift_L ] };',
        `    key <FK12> { repeat = No, [ ${keysymName(SENTINEL_CODEPOINT)} ] };`];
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

// A delivery by the window's own paste: the text goes on the clipboard
// (or the primary selection) through a source of ours, which sees every
// read of it; the chord is pressed through a keyboard of our own; the
// user's selection goes back afterwards, from a copy the shell keeps. Our
// text never stays there: it goes when the tool says so, when the tool
// leaves the bus, or when it stops asking for a while.
var Paster = class {
    constructor(modules) {
        const {Clutter} = modules;
        this._m = modules;
        this._device = Clutter.get_default_backend().get_default_seat()
            .create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._offer = null;
        this._busy = Promise.resolve();
    }

    destroy() {
        this.restore();
        this._device = null;
    }

    // One offer at a time, in the order they came.
    offer(text, primary, caller) {
        const next = this._busy.then(() => this._offerNow(text, primary, caller));
        this._busy = next.catch(() => {});
        return next;
    }

    async _offerNow(text, primary, caller) {
        const {Gio, GLib, Meta} = this._m;
        this.restore();
        const type = primary ? Meta.SelectionType.SELECTION_PRIMARY : Meta.SelectionType.SELECTION_CLIPBOARD;
        const selection = global.display.get_selection();
        const saved = await saveSelection(this._m, type);
        const bytes = new GLib.Bytes(new TextEncoder().encode(text));
        const offer = {
            type, saved, size: bytes.get_size(), reads: [], chordPressed: false, endSeenAt: 0,
            lost: false, ownerId: 0, watchId: 0, idleId: 0, source: null,
        };
        // Reads that start before the chord are the shell's own: it keeps
        // a copy of every new clipboard.
        offer.source = newSelectionSource(this._m, TEXT_MIMETYPES, bytes, stream => {
            if (offer.chordPressed)
                offer.reads.push(stream);
        });
        this._offer = offer;
        selection.set_owner(type, offer.source);
        offer.ownerId = selection.connect('owner-changed', (sel, changed, owner) => {
            if (changed === type && owner !== offer.source)
                offer.lost = true;
        });
        offer.watchId = Gio.bus_watch_name_on_connection(Gio.DBus.session, caller, Gio.BusNameWatcherFlags.NONE,
            null, () => {
                if (this._offer === offer)
                    this.restore();
            });
        this._touch();
        // The shell's copy is taken once the main loop has gone round.
        await new Promise(resolve => GLib.idle_add(GLib.PRIORITY_DEFAULT_IDLE, () => {
            resolve();
            return GLib.SOURCE_REMOVE;
        }));
        return offer.size;
    }

    // A tool that stopped asking (hung, or killed without leaving the bus
    // yet) must not leave our text on the clipboard.
    _touch() {
        const {GLib} = this._m;
        const offer = this._offer;
        if (!offer)
            return;
        if (offer.idleId)
            GLib.source_remove(offer.idleId);
        offer.idleId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, PASTE_IDLE_RESTORE_MS, () => {
            offer.idleId = 0;
            if (this._offer === offer)
                this.restore();
            return GLib.SOURCE_REMOVE;
        });
    }

    _current() {
        const offer = this._offer;
        if (!offer)
            throw new Error('nothing is offered for pasting');
        if (offer.lost)
            throw new Error('another program took the clipboard during the paste');
        this._touch();
        return offer;
    }

    // Linux key codes, pressed in order and released in reverse: the same
    // keys on every layout, as the shortcuts of GTK and Qt read them.
    pressChord(keys) {
        const {Clutter, GLib} = this._m;
        const offer = this._current();
        if (!keys.length || keys.some(key => !PASTE_CHORD_KEYS.includes(key)))
            throw new Error('not a paste chord');
        offer.chordPressed = true;
        for (const key of keys)
            this._device.notify_key(GLib.get_monotonic_time(), key, Clutter.KeyState.PRESSED);
        for (const key of [...keys].reverse())
            this._device.notify_key(GLib.get_monotonic_time(), key, Clutter.KeyState.RELEASED);
    }

    // How far the target has read: the most of any of its reads, and
    // whether one of them reached the end a while ago. The shell has then
    // written the whole text into the window's pipe, but the window may
    // not have taken it in yet, and GTK drops a paste it is still reading
    // when the clipboard changes under it. Waits up to limitMs for more
    // than known.
    async reading(known, limitMs) {
        const {GLib} = this._m;
        const deadline = GLib.get_monotonic_time() + limitMs * 1000;
        for (;;) {
            const offer = this._current();
            const now = GLib.get_monotonic_time();
            const read = Math.max(0, ...offer.reads.map(stream => stream.tell()));
            if (!offer.endSeenAt && offer.reads.some(stream => stream.is_closed() && stream.tell() >= offer.size))
                offer.endSeenAt = now;
            const finished = offer.endSeenAt > 0 && now - offer.endSeenAt >= PASTE_SETTLE_MS * 1000;
            if (finished || read > known || now >= deadline)
                return {read, finished};
            await new Promise(resolve => GLib.timeout_add(GLib.PRIORITY_DEFAULT, PASTE_POLL_MS, () => {
                resolve();
                return GLib.SOURCE_REMOVE;
            }));
        }
    }

    // The user's selection back as it was, or none when there was none; a
    // selection someone else took meanwhile stays theirs.
    restore() {
        const {Gio, GLib} = this._m;
        const offer = this._offer;
        if (!offer)
            return;
        this._offer = null;
        const selection = global.display.get_selection();
        selection.disconnect(offer.ownerId);
        if (offer.watchId)
            Gio.bus_unwatch_name(offer.watchId);
        if (offer.idleId)
            GLib.source_remove(offer.idleId);
        if (offer.lost)
            return;
        if (offer.saved) {
            selection.set_owner(offer.type, offer.saved);
            return;
        }
        // The shell keeps a copy of the last clipboard and offers it again
        // once the clipboard has no owner: a source with nothing to offer
        // makes it drop ours first.
        const empty = newSelectionSource(this._m, [], new GLib.Bytes(new Uint8Array()), null);
        selection.set_owner(offer.type, empty);
        selection.unset_owner(offer.type, empty);
    }
};

var PASTE_POLL_MS = 10;
var PASTE_SETTLE_MS = 300;
var PASTE_IDLE_RESTORE_MS = 30000;
var PASTE_SAVE_TIMEOUT_MS = 3000;
// Control, Shift, V, Insert.
var PASTE_CHORD_KEYS = [29, 42, 47, 110];
var TEXT_MIMETYPES = ['text/plain;charset=utf-8', 'UTF8_STRING', 'text/plain'];
// The formats worth keeping when an owner's formats differ in content,
// most wanted first (as the shell itself keeps a clipboard).
var KEPT_MIMETYPES = ['text/plain;charset=utf-8', 'text/plain', 'image/svg+xml', 'image/png', 'image/webp',
    'image/jpeg', 'image/gif', 'image/bmp', 'image/tiff'];

let selectionSourceClass = null;

// A selection source that hands out the same bytes for each of its
// formats and tells of each read. The shell lets JavaScript implement
// only the end of a read, not its start, so it builds on the shell's
// memory source, whose start, holding no format, always fails; the end
// then serves the bytes.
function newSelectionSource({GObject, Gio, Meta}, mimetypes, bytes, onRead) {
    if (!selectionSourceClass) {
        selectionSourceClass = GObject.registerClass({
            // The shell may load this file again; a type's name lasts as
            // long as the shell.
            GTypeName: `TavixSelectionSource${Date.now()}`,
        }, class extends Meta.SelectionSourceMemory {
            vfunc_get_mimetypes() {
                return this.tavixMimetypes;
            }

            vfunc_read_finish() {
                const stream = Gio.MemoryInputStream.new_from_bytes(this.tavixBytes);
                this.tavixOnRead?.(stream);
                return stream;
            }
        });
    }
    const source = new selectionSourceClass();
    source.tavixMimetypes = mimetypes;
    source.tavixBytes = bytes;
    source.tavixOnRead = onRead;
    return source;
}

// A copy of what the selection holds now, as a source that offers it
// again, or null when it holds nothing. Every format is read; a source
// of ours can give one content only, so the formats kept are those that
// hold the same bytes as the most wanted one.
async function saveSelection(modules, type) {
    const {Gio, GLib} = modules;
    const selection = global.display.get_selection();
    const mimetypes = selection.get_mimetypes(type);
    if (!mimetypes.length)
        return null;
    const cancellable = new Gio.Cancellable();
    const timeoutId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, PASTE_SAVE_TIMEOUT_MS, () => {
        cancellable.cancel();
        return GLib.SOURCE_REMOVE;
    });
    const contents = new Map();
    try {
        for (const mimetype of mimetypes) {
            const bytes = await transfer(modules, selection, type, mimetype, cancellable);
            if (bytes)
                contents.set(mimetype, bytes);
        }
    } finally {
        if (!cancellable.is_cancelled())
            GLib.source_remove(timeoutId);
    }
    const best = KEPT_MIMETYPES.find(m => contents.has(m)) ?? mimetypes.find(m => contents.has(m));
    if (!best)
        throw new Error('the clipboard could not be read, so it is left alone');
    const kept = contents.get(best);
    const same = mimetypes.filter(m => contents.has(m) && contents.get(m).equal(kept));
    return newSelectionSource(modules, same, kept, null);
}

function transfer({Gio}, selection, type, mimetype, cancellable) {
    const output = Gio.MemoryOutputStream.new_resizable();
    return new Promise(resolve => {
        selection.transfer_async(type, mimetype, -1, output, cancellable, (sel, result) => {
            try {
                sel.transfer_finish(result);
                output.close(null);
                resolve(output.steal_as_bytes());
            } catch (e) {
                resolve(null);
            }
        });
    });
}
