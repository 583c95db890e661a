"""Hand-written core of the word list: closed word classes, auxiliaries,
contractions, mass nouns, the condensed tokens the lexer produces and our own
list of swear words. Each entry is (word, flags); flags are those defined in
annotations.py. For these words the core's flags replace whatever the
generated part would guess (WordNet, for one, lists "he" as a noun)."""

# Pronouns: I pronoun, a personal, s subject, o object, 1/2/3 person,
# . singular, : plural, F reflexive, * singular third-person subject.
PRONOUNS = [
    ("I", "~Ia1.s"), ("me", "~Ia1.o"), ("mine", "~Ia1."), ("myself", "~Ia1.F"),
    ("we", "~Ia1:s"), ("us", "~Ia1:o"), ("ours", "~Ia1:"), ("ourselves", "~Ia1:F"),
    ("you", "~Ia2so"), ("yours", "~Ia2"), ("yourself", "~Ia2.F"), ("yourselves", "~Ia2:F"),
    ("he", "~Ia*s♂"), ("him", "~Ia3.o♂"), ("his", "~Ia3.D5♂"), ("himself", "~Ia3.F♂"),
    ("she", "~Ia*s♀"), ("her", "~Ia3.oD5♀"), ("hers", "~Ia3.♀"), ("herself", "~Ia3.F♀"),
    ("it", "~Ia*so"), ("itself", "~Ia3.F"),
    ("they", "~Ia3:s"), ("them", "~Ia3:o"), ("theirs", "~Ia3:"), ("themselves", "~Ia3:F"),
    ("themself", "Ia3.F"),
    # The old second person, as older prose and scripture write it: "thou"
    # the subject, "thee" the object, "ye" either (as "you" is), "thine"
    # also a determiner before a vowel ("thine eyes").
    ("thou", "~Ia2.s"), ("thee", "~Ia2.o"), ("ye", "~Ia2:so"), ("thine", "~Ia2.D5"),
    # Nonstandard reflexive forms, so rules can recognise and correct them.
    ("hisself", "Ia3.F†"), ("theirself", "Ia3F†"), ("theirselves", "Ia3:F†"),
    ("ourself", "Ia1F†"), ("meself", "Ia1.F†"), ("youself", "Ia2F†"),
    ("who", "~Iso"), ("whom", "~Io"), ("whoever", "~Is"), ("whomever", "~Io"),
    ("what", "~ID"), ("whatever", "~ID"), ("which", "~ID"), ("whichever", "~ID"),
    ("anyone", "~I3."), ("anybody", "~I3."), ("anything", "~I3."),
    ("everyone", "~I3."), ("everybody", "~I3."), ("everything", "~I3."),
    ("someone", "~I3."), ("somebody", "~I3."), ("something", "~I3."),
    ("no one", "~I3."), ("nobody", "~I3."), ("nothing", "~I3."),
    # Their possessives ("nobody's business"); "anyone's" and the like are
    # left to the word lists, which write them also "any one's".
    ("anybody's", "~I3."), ("everybody's", "~I3."), ("somebody's", "~I3."), ("nobody's", "~I3."),
    ("one", "~I3.NJ"), ("oneself", "I3.F"), ("none", "~I"), ("each other", "~I"), ("one another", "~I"),
]

# Determiners: D determiner, M demonstrative, 5 possessive, q quantifier.
DETERMINERS = [
    ("the", "~D"), ("a", "~D"), ("an", "~D"),
    ("this", "~DMI"), ("that", "~DMIC"), ("these", "~DMI"), ("those", "~DMI"),
    ("my", "~D5"), ("your", "~D5"), ("thy", "~D5"), ("its", "~D5"), ("our", "~D5"), ("their", "~D5"),
    ("every", "~Dq"), ("each", "~DqI"), ("some", "~DqI"), ("any", "~DqI"), ("no", "~DqR"),
    ("all", "~DqI"), ("both", "~DqIC"), ("either", "~DIC"), ("neither", "~DIC"),
    ("few", "~DqI"), ("fewer", "~DqI"), ("many", "~DqI"), ("much", "~DqIR"), ("several", "~DqI"),
    ("more", "~DqIR"), ("most", "~DqIR"), ("less", "~DqIR"), ("least", "~DqIR"),
    ("enough", "~DqIR"), ("another", "~DI"), ("other", "~DJ"), ("such", "~DJ"),
    ("whose", "~D5I"),
]

PREPOSITIONS = [
    "aboard", "about", "above", "across", "after", "against", "along", "alongside", "amid", "amidst",
    "among", "amongst", "around", "as", "astride", "at", "atop", "before", "behind", "below", "beneath",
    "beside", "besides", "between", "beyond", "by", "concerning", "considering", "despite", "down",
    "during", "except", "excluding", "following", "for", "from", "in", "including", "inside", "into",
    "like", "minus", "near", "notwithstanding", "of", "off", "on", "onto", "opposite", "out", "outside",
    "over", "past", "per", "plus", "regarding", "round", "save", "since", "than", "through",
    "throughout", "till", "to", "toward", "towards", "under", "underneath", "unlike", "until", "up",
    "upon", "versus", "via", "with", "within", "without", "amongst",
]

CONJUNCTIONS = [
    "and", "or", "but", "nor", "so", "yet", "for", "because", "although", "though", "while", "whilst",
    "whereas", "if", "unless", "since", "whether", "once", "until", "till", "as", "lest", "than",
    "whenever", "wherever", "whereby", "however", "therefore", "moreover", "furthermore", "otherwise",
    "when", "where", "after", "before", "provided", "providing", "supposing",
]

# Verbs: V verb, A auxiliary, l linking, b lemma, t preterite, T past
# participle, 6 progressive, h third person singular, j past.
VERBS = [
    ("be", "~VAlb"), ("am", "~VAl"), ("is", "~VAlh"), ("are", "~VAl"), ("was", "~VAlt"),
    ("were", "~VAlt"), ("been", "~VAlT"), ("being", "~VAl6N"),
    ("have", "~VAb"), ("has", "~VAh"), ("had", "~VAtT"), ("having", "~VA6"),
    ("do", "~VAb"), ("does", "~VAh"), ("did", "~VAt"), ("done", "~VATJ"), ("doing", "~VA6"),
    ("will", "~VAN"), ("would", "~VA"), ("shall", "~VA"), ("should", "~VA"), ("can", "~VANb"),
    ("could", "~VA"), ("may", "~VA"), ("might", "~VAN"), ("must", "~VAN"), ("ought", "~VA"),
    ("dare", "~VAb"), ("need", "~VANb"), ("used to", "~VA"),
    ("seem", "~Vlb"), ("seems", "~Vlh"), ("seemed", "~Vlj"), ("appear", "~Vlb"), ("become", "~VlbT"),
    ("became", "~Vlt"), ("remain", "~Vlb"), ("stay", "~VlbN"), ("look", "~VlbN"), ("feel", "~VlbN"),
    ("sound", "~VlbNJ"), ("taste", "~VlbN"), ("smell", "~VlbN"), ("grow", "~Vlb"), ("get", "~Vlb"),
    ("turn", "~VlbN"), ("prove", "~Vlb"),
]

# Contractions, with the apostrophe, and the apostrophe-less forms writers
# type by mistake (marked nonstandard).
CONTRACTIONS = [
    ("don't", "~VA"), ("doesn't", "~VA"), ("didn't", "~VA"), ("isn't", "~VA"), ("aren't", "~VA"),
    ("wasn't", "~VA"), ("weren't", "~VA"), ("haven't", "~VA"), ("hasn't", "~VA"), ("hadn't", "~VA"),
    ("won't", "~VA"), ("wouldn't", "~VA"), ("can't", "~VA"), ("cannot", "~VA"), ("couldn't", "~VA"),
    ("shouldn't", "~VA"), ("mightn't", "VA"), ("mustn't", "VA"), ("shan't", "VA"), ("needn't", "VA"),
    ("oughtn't", "VA"), ("ain't", "VA†"),
    ("I'm", "~Ia1.s"), ("I've", "~Ia1.s"), ("I'd", "~Ia1.s"), ("I'll", "~Ia1.s"),
    ("you're", "~Ia2s"), ("you've", "~Ia2s"), ("you'd", "~Ia2s"), ("you'll", "~Ia2s"),
    ("he's", "~Ia*s"), ("he'd", "~Ia*s"), ("he'll", "~Ia*s"),
    ("she's", "~Ia*s"), ("she'd", "~Ia*s"), ("she'll", "~Ia*s"),
    ("it's", "~Ia*s"), ("it'd", "~Ia*s"), ("it'll", "~Ia*s"),
    ("we're", "~Ia1:s"), ("we've", "~Ia1:s"), ("we'd", "~Ia1:s"), ("we'll", "~Ia1:s"),
    ("they're", "~Ia3:s"), ("they've", "~Ia3:s"), ("they'd", "~Ia3:s"), ("they'll", "~Ia3:s"),
    ("that's", "~IM"), ("there's", "~"), ("here's", "~"), ("what's", "~I"), ("who's", "~I"),
    ("where's", "~"), ("how's", "~"), ("let's", "~V"), ("y'all", "Ia2:†"),
    ("could've", "~VA"), ("would've", "~VA"), ("should've", "~VA"), ("might've", "VA"), ("must've", "VA"),
    ("dont", "VA†"), ("doesnt", "VA†"), ("didnt", "VA†"), ("isnt", "VA†"), ("arent", "VA†"),
    ("wasnt", "VA†"), ("werent", "VA†"), ("havent", "VA†"), ("hasnt", "VA†"), ("hadnt", "VA†"),
    ("wouldnt", "VA†"), ("couldnt", "VA†"), ("shouldnt", "VA†"), ("mustnt", "VA†"), ("neednt", "VA†"),
    ("youre", "Ia2s†"), ("theyre", "Ia3:s†"), ("youve", "Ia2s†"), ("theyve", "Ia3:s†"),
    ("thats", "IM†"), ("whats", "I†"), ("theres", "†"),
]

# Nouns that are mass only (m) or both mass and countable (w).
MASS_NOUNS = [
    "advice", "applause", "baggage", "behaviour", "behavior", "cardboard", "clothing", "courage",
    "cutlery", "dirt", "electricity", "equipment", "evidence", "feedback", "flour",
    "furniture", "garbage", "gasoline", "gravel", "harm", "homework", "honesty", "housework",
    "information", "jewellery", "jewelry", "leisure", "livestock", "luck", "luggage",
    "machinery", "mail", "merchandise", "mud", "music", "news", "nonsense", "oxygen", "patience",
    "permission", "photography", "poetry", "pollution", "progress", "rain", "research", "rice",
    "rubbish", "sand", "scenery", "shopping", "snow", "software", "hardware", "spaghetti", "sunshine",
    "thunder", "traffic", "transportation", "underwear", "violence", "wealth", "weather", "wildlife",
]
MASS_AND_COUNTABLE_NOUNS = [
    # "a knowledge of French", "an employment", "a happiness that", "an aid
    # to memory", "you were a great help".
    "aid", "employment", "happiness", "knowledge", "help",
    "art", "beauty", "beer", "bread", "business", "cake", "cheese", "chicken", "chocolate", "coffee",
    "cloth", "competition", "crime", "culture", "damage", "death", "education", "energy", "experience",
    "failure", "fear", "fire", "fish", "food", "fruit", "glass", "gold", "grass", "hair", "history",
    "ice", "iron", "juice", "land", "language", "law", "life", "light", "love", "meat", "metal",
    "milk", "money", "noise", "oil", "paper", "pain", "peace", "pressure", "quality", "room", "salt",
    "sleep", "soap", "space", "speed", "stone", "sugar", "talk", "tea", "time", "trade", "truth",
    "water", "wine", "wood", "work", "youth",
]

# The condensed tokens the lexer produces (abbreviations with their dots,
# and a few joined with "&" or ";"). Tokens holding "/" (n/a, Y/N) cannot be
# written in the word list, whose first "/" starts the flags.
CONDENSED = [
    ("etc.", "~4"), ("et al.", "4"), ("e.g.", "~4"), ("i.e.", "~4"), ("U.S.", "4O"), ("U.K.", "4O"),
    ("U.S.A.", "4O"), ("a.m.", "4"), ("p.m.", "4"), ("vs.", "4P"),
    ("Mr.", "4"), ("Mrs.", "4"), ("Ms.", "4"), ("Dr.", "4"), ("Jr.", "4"), ("Sr.", "4"), ("St.", "4"),
    ("Prof.", "4"), ("approx.", "4"), ("cf.", "4"), ("viz.", "4"), ("ca.", "4"), ("Ph.D.", "4"),
    ("tl;dr", "4†"), ("TL;DR", "4†"), ("R&D", "4N"), ("Q&A", "4N"), ("AT&T", "4O"), ("B&B", "4N"),
    ("P&L", "4N"), ("M&A", "4N"),
]

# Our own list of swear words (x); the affix flags let the usual inflections
# follow.
SWEAR_WORDS = [
    ("arse", "xN"), ("arsehole", "xNS"), ("ass", "xN"), ("asshole", "xNS"), ("bastard", "xNS"),
    ("bitch", "xNSV"), ("bitchy", "xJ"), ("bollocks", "xN"), ("bugger", "xNVS"), ("bullshit", "xNV"),
    ("crap", "xNJ"), ("crappy", "xJ"), ("cunt", "xNS"), ("damn", "xVJd"), ("dammit", "x"),
    ("dickhead", "xNS"), ("douchebag", "xNS"), ("fuck", "xVNSdGZ>"), ("fucking", "xJR"),
    ("goddamn", "xJ"), ("goddammit", "x"), ("jackass", "xN"), ("motherfucker", "xNS"),
    ("motherfucking", "xJ"), ("piss", "xVNdG"), ("prick", "xN"), ("shit", "xNVS"), ("shitty", "xJ"),
    ("twat", "xNS"), ("wank", "xVNdG"), ("wanker", "xNS"),
]


def core_entries():
    """(word, flags) pairs in section order; a word may appear more than once
    and its flags are joined."""
    out = []
    out += PRONOUNS
    out += DETERMINERS
    out += [(w, "~P") for w in PREPOSITIONS]
    out += [(w, "~C") for w in CONJUNCTIONS]
    out += VERBS
    out += CONTRACTIONS
    out += [(w, "Nm") for w in MASS_NOUNS]
    out += [(w, "Nw") for w in MASS_AND_COUNTABLE_NOUNS]
    return out


def condensed_entries():
    return list(CONDENSED)


def swear_entries():
    return list(SWEAR_WORDS)
