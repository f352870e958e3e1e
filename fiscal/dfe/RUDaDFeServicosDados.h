#pragma once
// The built-in service address tables (generated; see fiscal/dfe/servicos/).
namespace fiscal {
extern const char* const kRUDaNFeServicos;
extern const char* const kRUDaMDFeServicos;
extern const char* const kRUDaGTINServicos;
extern const char* const kRUDaNFSeServicos;
}  // namespace fiscal
