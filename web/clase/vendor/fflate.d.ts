// The build copies fflate's browser module here (web/CMakeLists.txt); its types are the package's.
export * from 'fflate';
