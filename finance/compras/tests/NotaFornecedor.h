#pragma once
// Supplier NF-e as the company receives them: notes of supplier 11222333000181 to the
// company 44556677000186, written by the NF-e writer, signed with the test A1 certificate,
// checked against the published schema and authorised by a loopback authority, read back
// from the authorised file (the note with its protocol).
#include <string>
#include <vector>

#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "platform/rtl/datetime.h"

namespace compras_teste {

inline constexpr const char* kCnpjEmpresa = "44556677000186";
inline constexpr const char* kCnpjFornecedor = "11222333000181";

struct ItemNota {
  std::string cEAN;
  const char* qtd;
  double custo;
  const char* desconto = "0";
  std::string cfop = "5102";
  std::string uCom = "UN";
  std::string xProd = "";
};

struct Nota {
  int nNF = 1234;
  std::vector<ItemNota> itens;
  std::vector<std::pair<rtl::Date, const char*>> duplicatas;
  const char* vNF = "100.00";
  std::string destinatario = kCnpjEmpresa;
  std::string infCpl = "PEDIDO 77";
};

// The authorised file's bytes and the note's key.
struct NotaAutorizada {
  std::string xml, chave;
};
NotaAutorizada Autoriza(fiscal_teste::AmbienteNFe& a, const Nota& n);

}  // namespace compras_teste
