/*
 * The folder's own data files as the compilation area uses them: reads go straight to the
 * native side, writes and removals through the mutation gate, and dataPath is the text a
 * writer is shown for a data file.
 */
import { call } from '../native/api';
import type { WorkspaceData } from '../native/commands';
import { runMutation } from '../foundation/gate';

export type DataFileName = 'compile.json' | 'dictionary.json';

export interface DataWrite {
  conflict: boolean;
  revision: string | null;
}

export const workspaceData = {
  read(dir: string, name: DataFileName): Promise<WorkspaceData> {
    return call('read_workspace_data', { dir, name });
  },
  write(dir: string, name: DataFileName, content: string, expectedRevision: string | null): Promise<DataWrite> {
    return runMutation(() => call('write_workspace_data', { dir, name, content, expectedRevision }));
  },
  remove(dir: string, name: DataFileName, expectedRevision: string | null): Promise<DataWrite> {
    return runMutation(() => call('delete_workspace_data', { dir, name, expectedRevision }));
  },
  dataPath(dir: string, name: DataFileName): string {
    return `${dir.replace(/\/+$/, '')}/.mossquill/${name}`;
  },
};
