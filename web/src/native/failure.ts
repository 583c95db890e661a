// The one sentence a failure carries: native rejections are plain strings or
// {code, message} records, page failures are Error objects.
export function reasonOf(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure && typeof failure === 'object' && 'message' in failure) {
    const message = (failure as { message: unknown }).message;
    if (typeof message === 'string') return message;
  }
  return String(failure);
}

export function codeOf(failure: unknown): string | null {
  if (failure && typeof failure === 'object' && 'code' in failure) {
    const code = (failure as { code: unknown }).code;
    if (typeof code === 'string') return code;
  }
  return null;
}

// A failure with a code, shaped like the native image errors.
export class CodedError extends Error {
  constructor(readonly code: string, message: string) {
    super(message);
  }
}
