import { beforeEach, describe, expect, it } from 'vitest';
import { installBackend } from '../../web/src/native/transport';
import { loadPersonalDictionary, personalDictionaryForExport } from '../../web/src/services/grammar';
import { appState, setWorkspace } from '../../web/src/state/app-state';
import { alertQueueForTests, clearAlertsForTests } from '../../web/src/foundation/status';
import { wireFolderDictionary } from './grammar-services-fixture';

wireFolderDictionary();

let reply: unknown = null;
installBackend({
  async invoke(command) {
    if (command === 'read_workspace_data') {
      if (reply instanceof Error) throw reply.message;
      return reply;
    }
    return null;
  },
});

beforeEach(() => clearAlertsForTests());

describe('personal dictionary for the settings backup', () => {
  it.each([
    ['a valid file', { present: true, content: '{"version":1,"words":["alpha","beta"]}', problem: null }, { note: 'included', words: ['alpha', 'beta'] }],
    ['no file yet', { present: false, content: null, problem: null }, { note: 'included', words: [] }],
    ['unsorted words', { present: true, content: '{"version":1,"words":["beta","alpha"]}', problem: null }, { note: 'omitted-invalid' }],
    ['an extra key', { present: true, content: '{"version":1,"words":[],"x":1}', problem: null }, { note: 'omitted-invalid' }],
    ['too large', { present: true, content: null, problem: 'too_large' }, { note: 'omitted-invalid' }],
    ['a failed read', new Error('Permission denied (os error 13)'), { note: 'omitted-invalid' }],
  ])('%s', async (_label, answer, expected) => {
    setWorkspace('/home/me/novel/');
    reply = answer;
    await loadPersonalDictionary();
    expect(await personalDictionaryForExport(appState.workspaceGeneration)).toEqual(expected);
  });

  it('names the file and the reason in the alert of an unreadable dictionary', async () => {
    setWorkspace('/home/me/novel/');
    reply = { present: true, content: null, problem: 'not_utf8' };
    await loadPersonalDictionary();
    expect(alertQueueForTests()[0].message).toBe(
      'Personal dictionary at /home/me/novel/.mossquill/dictionary.json could not be read (the file is not UTF-8 text); words will not be saved until it is fixed or removed.',
    );
  });

  it('gives omitted-no-folder without a folder and omitted-folder-changed after a switch', async () => {
    setWorkspace('');
    await loadPersonalDictionary();
    expect(await personalDictionaryForExport(appState.workspaceGeneration)).toEqual({ note: 'omitted-no-folder' });
    setWorkspace('/a');
    reply = { present: false, content: null, problem: null };
    await loadPersonalDictionary();
    const generation = appState.workspaceGeneration;
    setWorkspace('/b');
    expect(await personalDictionaryForExport(generation)).toEqual({ note: 'omitted-folder-changed' });
  });
});
