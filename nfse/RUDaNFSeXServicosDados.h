#pragma once
// The built-in municipality table, in pieces ended by a null (generated; see
// nfse/servicos/).
namespace nfse {
extern const char* const kRUDaNFSeXServicos[];
}  // namespace nfse
