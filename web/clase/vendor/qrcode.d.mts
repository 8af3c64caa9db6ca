// The build copies qrcode-generator's module here as qrcode.mjs (web/CMakeLists.txt); its types are the package's.
export { default } from 'qrcode-generator';
