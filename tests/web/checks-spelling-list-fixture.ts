// A small Hunspell pair and the spelling list the build would write from it.
import { writeSpellingList } from '../../web/tools/spelling-list';

export const SMALL_AFF = 'SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n';
export const SMALL_DIC = "5\ncat/S\ndog/S\nisn't\nthe\nsat\n";
export const SMALL_LIST = writeSpellingList(SMALL_AFF, SMALL_DIC);
