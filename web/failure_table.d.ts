// The table the build writes (failure_table.js, by web/tools/failures.mjs)
// from the guide's table of failure reports.
export const FAILURES: Record<string, { message: string; what: string; todo: string }>;
