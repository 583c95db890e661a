"""Words of modern and technical English that none of the public word lists
holds (written by us from general knowledge). Each entry is (stem, flags),
flags as in annotations.py: N noun, V verb, J adjective, S plural or third
person, d past, G -ing, g possessive. generate.py adds a stem only when the
sources do not already produce it."""

MODERN_WORDS = [
    ("allowlist", "NVSdG"), ("backend", "NJSg"), ("backport", "NVSdG"), ("bitrate", "NS"), ("blocklist", "NVSdG"),
    ("blocksize", "NS"), ("bootloader", "NSg"), ("bugfix", "NS"), ("builtin", "NJS"), ("bytecode", "N"), ("cd", "V"), ("changelog", "NSg"),
    ("changeset", "NS"), ("checkbox", "NS"), ("chroot", "NVSdG"), ("ciphertext", "N"), ("cleartext", "N"),
    ("codebase", "NSg"), ("codec", "NS"), ("codename", "NVSd"), ("config", "NS"), ("dataset", "NSg"),
    ("denylist", "NVSdG"), ("dotfile", "NS"), ("dropdown", "NJS"), ("endpoint", "NS"), ("failover", "NJS"),
    ("filename", "NSg"), ("filepath", "NS"), ("fileserver", "NS"), ("filesize", "NS"), ("filesystem", "NSg"),
    ("firmware", "N"), ("frontend", "NJSg"), ("Gb", "N4"), ("greylist", "NVSdG"), ("groupname", "NS"),
    ("hardlink", "NVSdG"), ("hashtag", "NS"), ("hostkey", "NS"), ("hostmaster", "NS"), ("hostname", "NSg"),
    ("hotfix", "NS"), ("homebrew", "NJS"), ("hotplug", "NJ"), ("hotplugging", "N"), ("init", "NJ"), ("inline", "JR"), ("inode", "NSg"),
    ("keychain", "NS"), ("keyfile", "NS"), ("keylength", "NS"), ("keypair", "NS"), ("keyring", "NSg"),
    ("keyserver", "NS"), ("keysize", "NS"), ("keystore", "NS"), ("lifecycle", "NSg"), ("localhost", "N"),
    ("lockfile", "NS"), ("logfile", "NS"), ("login", "NS"), ("logout", "N"), ("mailhost", "NS"), ("mailserver", "NS"),
    ("malware", "N"), ("metadata", "N"), ("microservice", "NS"), ("middleware", "N"), ("mountpoint", "NS"),
    ("multicast", "NVJ"), ("multiuser", "J"), ("nameserver", "NSg"), ("namespace", "NSg"), ("netblock", "NS"),
    ("netboot", "NJ"), ("netfilter", "N"), ("netmask", "NS"), ("pagefile", "NS"), ("passphrase", "NS"),
    ("passwordless", "J"), ("pathname", "NS"), ("plaintext", "N"), ("plugin", "NSg"),
    ("ransomware", "N"), ("rebase", "NVSdG"), ("refactor", "VSdG"), ("repo", "NSg"), ("runtime", "NSg"),
    ("sandboxed", "J"), ("sandboxing", "N"), ("screenshot", "NVSdG"), ("se", ""), ("smarthost", "NS"), ("soname", "NS"), ("spyware", "N"),
    ("stateless", "J"), ("subnet", "NSg"), ("superuser", "NSg"), ("swapfile", "NS"), ("symlink", "NVSdG"),
    ("sysadmin", "NSg"), ("tarpit", "NS"), ("tarpitting", "N"), ("timeslice", "NS"), ("timestamp", "NVSdG"),
    ("timezone", "NS"), ("todo", "NS"), ("toolbar", "NS"), ("toolchain", "NSg"), ("touchscreen", "NS"), ("unicast", "NJ"),
    ("uploader", "NSg"), ("uptime", "N"), ("userland", "NJ"), ("username", "NSg"), ("usertag", "NVSdG"), ("userspace", "N"),
    ("webcam", "NS"), ("webhook", "NS"), ("webmail", "N"), ("webpage", "NS"), ("webroot", "N"), ("webserver", "NS"),
    ("wiki", "NSg"), ("workflow", "NSg"), ("workspace", "NSg"),
]

# More closed compounds of computing, as manuals, documentation and bug
# trackers write them.
MODERN_WORDS += [
    ("adware", "N"), ("atime", "NS"), ("backlight", "NS"), ("backtrace", "NS"), ("bitfield", "NS"), ("bitmask", "NS"),
    ("bitstream", "NS"), ("bloatware", "N"), ("breakpoint", "NS"), ("bugtracker", "NS"), 
    ("checksum", "NVSdG"), ("chipset", "NS"), ("codepage", "NS"), ("codepath", "NS"),
    ("codeword", "NS"), ("crontab", "NS"), ("ctime", "NS"), ("dashboard", "NS"), ("dataflow", "N"), ("datagram", "NS"),
    ("datasheet", "NS"), ("datastore", "NS"), ("debugger", "NSg"), ("dirname", "NS"), ("docstring", "NS"),
    ("exabyte", "NS"), ("filehandle", "NS"), ("fileset", "NS"), ("filetype", "NS"), ("flowchart", "NS"),
    ("framebuffer", "NS"), ("framerate", "NS"), ("freeware", "N"), ("gamepad", "NS"), ("gigabit", "NS"),
    ("groupware", "N"), ("hardcode", "VSdG"), ("hashmap", "NS"), ("hashsum", "NS"), ("hashtable", "NS"),
    ("healthcheck", "NS"), ("homepage", "NSg"), ("hotkey", "NS"), ("hyperthreading", "N"), ("inbox", "NS"),
    ("keybinding", "NS"), ("keycode", "NS"), ("keyframe", "NS"), ("keylogger", "NS"), ("keymap", "NSg"),
    ("keypress", "NS"), ("keysym", "NS"), ("kilobit", "NS"), ("loglevel", "NS"), ("mainframe", "NS"),
    ("makefile", "NSg"), ("manpage", "NS"), ("megabit", "NS"), ("microcode", "N"), ("microkernel", "NS"),
    ("mixin", "NS"), ("mtime", "NS"), ("multicore", "J"), ("multithreaded", "J"), ("multithreading", "N"), ("newline", "NS"),
    ("passcode", "NS"), ("petabyte", "NS"),
    ("pingback", "NS"), ("playlist", "NS"), ("precompile", "VSdG"), ("prefetch", "NVSdG"),
    ("preload", "NVSdG"), ("pushbutton", "NS"), ("readme", "NS"), ("redirector", "NS"), ("reindex", "VSdG"),
    ("repartition", "VSdG"), ("retry", "NV"), ("roadmap", "NS"), ("rootkit", "NS"),
    ("ruleset", "NS"), ("runlevel", "NSg"), ("runqueue", "NS"), ("screencast", "NS"), 
    ("scrollbar", "NS"), ("shareware", "N"), ("sidebar", "NS"), 
    ("sitemap", "NS"), ("slideshow", "NS"), ("smartphone", "NS"), ("softlink", "NS"), ("spellcheck", "NVSdG"),
    ("spellchecker", "NS"), ("stacktrace", "NS"), ("statusbar", "NS"), ("stylesheet", "NS"),
    ("subcommand", "NS"), ("subdomain", "NS"), ("subfolder", "NS"), ("subkey", "NS"), ("subshell", "NS"),
    ("superblock", "NS"), ("syscall", "NS"), ("tablespace", "NS"), ("taskbar", "NS"), ("terabyte", "NS"),
    ("testbed", "NS"), ("textbox", "NS"), ("timeframe", "NS"), ("timeline", "NS"), 
    ("timestep", "NS"), ("toolkit", "NS"), ("toolset", "NS"), ("tooltip", "NS"), ("touchpad", "NS"),
    ("trackball", "NS"), ("trackpad", "NS"), ("typeface", "NS"), ("uninstall", "VSdG"), ("uninstaller", "NS"),
    ("unmount", "VSdG"), ("uplink", "NS"), ("userbase", "NS"), ("viewport", "NS"), ("voicemail", "N"),
    ("webcast", "NS"), ("webfont", "NS"), ("webinar", "NS"), ("webmaster", "NS"),
    ("whitespace", "N"), ("widget", "NS"), ("wildcard", "NS"), ("wireframe", "NS"), ("wishlist", "NS"),
    ("wordlist", "NS"), ("workbench", "NS"), ("workgroup", "NS"), ("workload", "NS"),
    ("worktree", "NS"), 
]

# Words of everyday modern English, in news and fiction, that the lists
# lack ("an empath").
MODERN_WORDS += [
    ("empath", "NSg"), ("lockdown", "NSg"),
]

# Closed compounds of video games, as their manuals, help and story texts
# write them.
MODERN_WORDS += [
    ("cutscene", "NS"), ("gameplay", "N"), ("minimap", "NS"), ("savegame", "NS"),
    ("tileset", "NS"),
]

# Senses of words the lists hold that modern technical English adds: the
# flags join the stem's own ("a commit", "two commits").
MODERN_SENSES = [
    ("commit", "NS"),
]
