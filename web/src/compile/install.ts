/*
 * web/src/compile: the Compile dialog and the exports of a manuscript or one document.
 *
 * Installs the compilation area into the page core: the Compile dialog and the
 * single-document Word export.
 */
import { compileServiceSlots } from '../services/compile';
import { provideAll } from '../foundation/registry';
import { isCompilationOpen, openCompilation } from './compile-dialog';
import { exportPaneAsWord, isWordExportRunning } from './word-export';

export function installCompilation(): void {
  provideAll(compileServiceSlots, {
    openCompileDialog: openCompilation,
    isCompileDialogOpen: isCompilationOpen,
    isWordExportRunning,
    exportDocumentAsWord: exportPaneAsWord,
  });
}
