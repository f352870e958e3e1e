#pragma once
// The NF-e (model 55) and NFC-e (model 65) of a sale, filled from the sale header, its
// items and their products, the customer, the company, the state tax table, the carrier,
// the receivables and the tax-burden table. The first faulty customer or product record
// stops the issue with its message (ParadaEmissao) before anything is sent or written.
//
//   vendas::fiscal::DadosNota d{.modelo = 55, .nNF = 42, .cNF = 31415926, ...};
//   fiscal::TNFe n;
//   vendas::fiscal::MontaNotaVenda(c, "VE", "000123", d, n);
//   vendas::fiscal::PagamentosNota(c, "VE", "000123", false, n);
#include <stdexcept>
#include <string>

#include "fiscal/nfe/fscNFe.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "platform/ui/messages.h"

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaIBPTax;
}

namespace vendas::fiscal {

// A stop of the issue: the message, its caption and icon.
class ParadaEmissao : public std::runtime_error {
 public:
  ParadaEmissao(const std::string& texto, std::string titulo = "Mensagem do sistema", ui::Icon icone = ui::Icon::Error)
      : std::runtime_error(texto), titulo(std::move(titulo)), icone(icone) {}
  std::string titulo;
  ui::Icon icone;
};

// The technical-responsible group of every note, from the installation's settings.
struct ResponsavelTecnico {
  std::string cnpj, contato, email, fone;
};

struct DadosNota {
  int modelo = 55;
  bool servicosJuntos = false;
  int nNF = 0;
  int cNF = 0;
  ::fiscal::TfscTipoEmissao tpEmis = ::fiscal::teNormal;
  ::fiscal::TfscTipoAmbiente tpAmb = ::fiscal::taHomologacao;
  rtl::DateTime agora;
  std::string naturezaOperacao;
  std::string verProc;
  std::string tipoSistema = "0";
  // PIS and COFINS rates (%) of a regime-normal NF-e.
  rtl::Decimal aliquotaPIS, aliquotaCOFINS;
  ResponsavelTecnico respTec;
  const ::fiscal::TRUDaIBPTax* ibpt = nullptr;
};

// The settings of the rates and of the technical responsible, with their defaults.
rtl::Decimal AliquotaPIS(db::Connection& c);
rtl::Decimal AliquotaCOFINS(db::Connection& c);
ResponsavelTecnico ResponsavelTecnicoInstalacao(db::Connection& c);

// Fills `n` (a new note). Throws ParadaEmissao at the first faulty record.
void MontaNotaVenda(db::Connection& c, const std::string& documento, const std::string& numero, const DadosNota& d,
                    ::fiscal::TNFe& n);

// The payment group from the sale's payment lines, largest first; `umaEntrada` (services
// left out of a sale that has them): one entry of the largest line's means for the whole
// vNF. No payment line: ParadaEmissao.
void PagamentosNota(db::Connection& c, const std::string& documento, const std::string& numero, bool umaEntrada,
                    ::fiscal::TNFe& n);

// "DINHEIRO" → fpDinheiro ... ; any other text → fpOutro.
::fiscal::TfscFormaPagamento FormaPagamentoFiscal(const std::string& meioPgtFiscal);

// The freight mode of `tipoFrete` ("0", "1", "2", "9") and the carrier of the document's
// `Transportadora` (a key; below 1 none): ParadaEmissao when that carrier is not registered.
void TransporteNota(db::Connection& c, const std::string& tipoFrete, std::int64_t transportadora, ::fiscal::TNFe& n);

// Freight or other expenses spread over `itens` lines at two decimals, the remainder on
// the last one.
std::vector<rtl::Decimal> Rateio(rtl::Decimal valor, int itens);

}  // namespace vendas::fiscal
