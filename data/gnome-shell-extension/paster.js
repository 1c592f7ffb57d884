// Delivery by the window's own paste, for the service in service.js. No
// imports or exports: the loader hands in the modules (see service.js).

/* exported Paster */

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

    // One offer at a time, in the order they came. The caller is watched
    // on the connection it called on.
    offer(text, primary, connection, caller) {
        const next = this._busy.then(() => this._offerNow(text, primary, connection, caller));
        this._busy = next.catch(() => {});
        return next;
    }

    async _offerNow(text, primary, connection, caller) {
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
        offer.watchId = Gio.bus_watch_name_on_connection(connection, caller, Gio.BusNameWatcherFlags.NONE,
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
