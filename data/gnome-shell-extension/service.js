// The extension's D-Bus service, the same for every GNOME Shell version: a
// small object on the session bus that lists windows, activates one, tells
// which has the focus, and presses keys, given as key symbols, through the
// shell's own virtual keyboard (typist.js), or offers a text on the
// clipboard for the window's own paste (paster.js). It is served on a bus
// connection of its own, which owns our name and nothing else, and only to
// the session's own user outside any sandbox. Written without imports or
// exports: each version's loader hands in the modules and classes it
// needs, and the build makes each file a module for the shells that load
// only modules.

/* exported TavixService */

var TAVIX_BUS_NAME = 'io.github.tavix.Shell';
var TAVIX_OBJECT_PATH = '/io/github/tavix/Shell';
var TAVIX_INTERFACE_VERSION = 3;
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
    <method name="TypeKeys">
      <arg name="keysyms" type="au" direction="in"/>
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
var DBUS_ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied';
var TAVIX_ERROR_FAILED = `${TAVIX_BUS_NAME}.Error.Failed`;
var TAVIX_ERROR_SANDBOXED = `${TAVIX_BUS_NAME}.Error.Sandboxed`;

var TavixService = class {
    constructor(modules) {
        this._m = modules;
        this._typist = null;
        this._paster = null;
        this._impl = null;
        this._connection = null;
        this._connecting = null;
        this._nameId = 0;
        this._myUid = new modules.Gio.Credentials().get_unix_user();
        this._verdicts = new Map();
    }

    // The object goes on a connection of our own: on the shell's, any
    // client allowed to talk to one of the shell's names (a grant sandboxes
    // commonly get) could reach it at the shell's unique name.
    enable() {
        const {Gio} = this._m;
        this._typist = new this._m.Typist(this._m);
        this._paster = new this._m.Paster(this._m);
        this._impl = Gio.DBusExportedObject.wrapJSObject(TAVIX_INTERFACE, this);
        const connecting = new Gio.Cancellable();
        this._connecting = connecting;
        const address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, null);
        Gio.DBusConnection.new_for_address(address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            null, connecting, (source, result) => {
                let connection;
                try {
                    connection = Gio.DBusConnection.new_for_address_finish(result);
                } catch (e) {
                    if (!connecting.is_cancelled())
                        logError(e, 'Tavix: no connection to the session bus');
                    return;
                }
                if (connecting.is_cancelled()) {
                    connection.close(null, null);
                    return;
                }
                this._connecting = null;
                this._connection = connection;
                this._impl.export(connection, TAVIX_OBJECT_PATH);
                this._nameId = Gio.bus_own_name_on_connection(connection, TAVIX_BUS_NAME,
                    Gio.BusNameOwnerFlags.NONE, null, null);
            });
    }

    disable() {
        this._connecting?.cancel();
        this._connecting = null;
        if (this._nameId)
            this._m.Gio.bus_unown_name(this._nameId);
        this._nameId = 0;
        this._impl?.unexport();
        this._impl = null;
        this._connection?.close(null, null);
        this._connection = null;
        this._typist?.destroy();
        this._typist = null;
        this._paster?.destroy();
        this._paster = null;
        this._verdicts.clear();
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

    TypeKeysAsync([keysyms], invocation) {
        this._answer(invocation, async () => {
            await this._typist.type(keysyms);
            return null;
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
            const size = await this._paster.offer(text, primary, invocation.get_connection(),
                invocation.get_sender());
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

    // Runs work for an allowed caller only, and answers with what it
    // returns or the error it throws; a refused caller hears why.
    async _answer(invocation, work) {
        try {
            const refusal = await this._refusal(invocation.get_connection(), invocation.get_sender());
            if (refusal) {
                invocation.return_dbus_error(refusal.name, refusal.message);
                return;
            }
            invocation.return_value(await work());
        } catch (e) {
            invocation.return_dbus_error(TAVIX_ERROR_FAILED, e.message ?? String(e));
        }
    }

    // Why a caller is refused, or null. Decided once per caller: unique
    // names are never reused within a bus's life.
    _refusal(connection, sender) {
        if (!this._verdicts.has(sender)) {
            const verdict = this._judge(connection, sender);
            verdict.catch(() => this._verdicts.delete(sender));
            this._verdicts.set(sender, verdict);
        }
        return this._verdicts.get(sender);
    }

    async _judge(connection, sender) {
        const [credentials] = await busCall(this._m, connection, 'GetConnectionCredentials', sender, '(a{sv})');
        const uid = credentials.UnixUserID?.deep_unpack();
        if (uid !== this._myUid)
            return {name: DBUS_ACCESS_DENIED, message: 'only the session\'s own user may use this'};
        const pid = credentials.ProcessID?.deep_unpack();
        if (!pid)
            return {name: DBUS_ACCESS_DENIED, message: 'the bus does not tell the caller\'s process'};
        const sandbox = sandboxOf(this._m, pid);
        // A caller gone meanwhile may have left its process id to another.
        const [present] = await busCall(this._m, connection, 'NameHasOwner', sender, '(b)');
        if (!present)
            return {name: DBUS_ACCESS_DENIED, message: 'the caller left the bus while it was checked'};
        if (sandbox) {
            return {
                name: TAVIX_ERROR_SANDBOXED,
                message: `programs inside a sandbox may not use this: the caller runs in ${sandbox}`,
            };
        }
        return null;
    }
};

// A call to the bus itself about one of its clients.
function busCall({Gio, GLib}, connection, method, name, replyType) {
    return new Promise((resolve, reject) => {
        connection.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', method,
            new GLib.Variant('(s)', [name]), new GLib.VariantType(replyType), Gio.DBusCallFlags.NONE, -1, null,
            (source, result) => {
                try {
                    resolve(source.call_finish(result).deep_unpack());
                } catch (e) {
                    reject(e);
                }
            });
    });
}

// The sandbox a process runs in, as its own marks tell, or '' for none.
// Flatpak puts /.flatpak-info into every sandbox it starts, its bus proxy
// (the process a sandboxed app's calls come from) included; Snap runs each
// app in a cgroup named after it. A process that cannot be looked into
// counts as sandboxed.
function sandboxOf({Gio, GLib}, pid) {
    const unknown = e => `a process (${pid}) that cannot be looked into: ${e.message}`;
    const root = Gio.File.new_for_path(`/proc/${pid}/root`);
    try {
        root.query_info('standard::type', Gio.FileQueryInfoFlags.NONE, null);
    } catch (e) {
        return unknown(e);
    }
    try {
        root.get_child('.flatpak-info').query_info('standard::type', Gio.FileQueryInfoFlags.NOFOLLOW_SYMLINKS, null);
        return 'a Flatpak sandbox (its root holds /.flatpak-info)';
    } catch (e) {
        if (!e.matches(Gio.IOErrorEnum, Gio.IOErrorEnum.NOT_FOUND))
            return unknown(e);
    }
    let cgroups;
    try {
        cgroups = new TextDecoder().decode(GLib.file_get_contents(`/proc/${pid}/cgroup`)[1]);
    } catch (e) {
        return unknown(e);
    }
    for (const line of cgroups.split('\n')) {
        const [, controllers, path] = line.match(/^[^:]*:([^:]*):(.*)$/) ?? [];
        if (['', 'freezer', 'name=systemd'].includes(controllers) && path.includes('/snap.'))
            return `a Snap sandbox (its cgroup is ${path})`;
    }
    return '';
}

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

