"""Words of modern and technical English that none of the public word lists
holds (written by us from general knowledge). Each entry is (stem, flags),
flags as in annotations.py: N noun, V verb, J adjective, S plural or third
person, d past, G -ing, g possessive. generate.py adds a stem only when the
sources do not already produce it."""

MODERN_WORDS = [
    ("Gb", "N4"), ("backend", "NJSg"), ("backport", "NVSdG"), ("bootloader", "NSg"), ("bugfix", "NS"),
    ("bytecode", "N"), ("changelog", "NSg"), ("changeset", "NS"), ("checkbox", "NS"),
    ("chroot", "NVSdG"), ("ciphertext", "N"), ("codebase", "NSg"), ("codec", "NS"), ("codename", "NVSd"),
    ("config", "NS"), ("dataset", "NSg"), ("dropdown", "NJS"), ("endpoint", "NS"), ("filename", "NSg"),
    ("filesystem", "NSg"), ("firmware", "N"), ("frontend", "NJSg"), ("hardlink", "NVSdG"),
    ("hashtag", "NS"), ("hostname", "NSg"), ("hotfix", "NS"), ("init", "NJ"), ("inline", "JR"),
    ("inode", "NSg"), ("keyring", "NSg"), ("keystore", "NS"), ("lifecycle", "NSg"), ("localhost", "N"),
    ("login", "NS"), ("logout", "N"), ("malware", "N"), ("metadata", "N"), ("microservice", "NS"),
    ("middleware", "N"), ("multicast", "NVJ"), ("multiuser", "J"), ("namespace", "NSg"),
    ("netmask", "NS"), ("passphrase", "NS"), ("passwordless", "J"), ("pathname", "NS"),
    ("plaintext", "N"), ("plugin", "NSg"), ("ransomware", "N"), ("rebase", "NVSdG"),
    ("refactor", "VSdG"), ("repo", "NSg"), ("runtime", "NSg"), ("screenshot", "NVSdG"),
    ("spyware", "N"), ("stateless", "J"), ("subnet", "NSg"), ("superuser", "NSg"), ("symlink", "NVSdG"),
    ("sysadmin", "NSg"), ("timestamp", "NVSdG"), ("timezone", "NS"), ("toolbar", "NS"),
    ("toolchain", "NSg"), ("touchscreen", "NS"), ("unicast", "NJ"), ("uptime", "N"),
    ("uploader", "NSg"), ("username", "NSg"), ("userspace", "N"), ("webcam", "NS"), ("webpage", "NS"), ("wiki", "NSg"),
    ("workflow", "NSg"), ("workspace", "NSg"),
]
