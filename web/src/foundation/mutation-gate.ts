/*
 * Another name for ./gate (the mutation gate); both paths give the same module state.
 * Exported API: everything ./gate exports.
 */
export * from './gate';
