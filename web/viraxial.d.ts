// The module the build makes (viraxial.js, Emscripten's ES module factory):
// what the page calls of it. Its entry points are web/abi.h's and
// web/explorer_abi.h's.

/** What the module's platform layer (src/platform/web.cpp) calls as Module.host. */
export interface Host {
  writeConsole(fd: number, bytes: Uint8Array): void;
  readKeyboard(limit: number): Promise<Uint8Array | null>;
  refreshFiles(): Promise<void>;
  persistFiles(): Promise<void>;
  reportComplete(): void;
  refuseCommand(): void;
}

/** Emscripten's file system, as the page uses it. */
export interface FileSystem {
  syncfs(populate: boolean, done: (error: unknown) => void): void;
  readFile(path: string): Uint8Array;
  writeFile(path: string, data: Uint8Array | string): void;
  mkdir(path: string): void;
  mount(type: unknown, options: object, path: string): void;
  chdir(path: string): void;
  filesystems: { IDBFS: unknown };
}

export interface ViraxialModule {
  FS: FileSystem;
  HEAPU8: Uint8Array;
  HEAP32: Int32Array;
  HEAPF32: Float32Array;
  HEAPF64: Float64Array;
  ccall(name: string, returns: string, types: string[], args: unknown[],
        options: { async: true }): Promise<number>;
  UTF8ToString(at: number, max?: number): string;
  _malloc(size: number): number;
  _free(at: number): void;
  _viraxial_layout(): number;
  _viraxial_explorer_layout(): number;
  _viraxial_last_run(itype: number, values: number): number;
  _viraxial_frames(angles: number, out: number): number;
  _viraxial_principal(tensor: number, angles: number, out: number): number;
  _viraxial_force(force: number, angles: number, out: number): number;
  _viraxial_format_e12_6(x: number, out: number): void;
  _viraxial_check_file(file: number, bytes: number, size: number, itype: number, values: number,
                       why: number): number;
  _viraxial_explorer_read(text: number, value: number): number;
  _viraxial_explorer_shortest(x: number, out: number): number;
  _viraxial_explore(itype: number, values: number, options: number, numbers: number,
                    texts: number): number;
  _viraxial_explorer_check(step: number, itype: number, values: number, typed: number,
                           out: number): number;
  _viraxial_explorer_files(angles: number, tensor: number, itype: number, values: number): number;
}

export default function createViraxial(options: { host: Host }): Promise<ViraxialModule>;
