#pragma once
// The printed forms of one sale, prepared from its saved rows: TF_RVenda (A4, one list of
// the items, payments line, instalments and the scrap-casing footer), TF_RVenda1 (A4,
// payment lines, products and services in sections with their sums, observation),
// TF_RVendaMC (half an A4 sheet, the content of TF_RVenda in a smaller layout) and
// TF_RVendaCupom (the 82 mm receipt roll). The screens preview or print the document.
//
//   auto e = vendas::LeEmpresaVenda(c);
//   auto o = vendas::LeOpcoesImpressaoVenda(c, agora);
//   report::preview(vendas::ImprimeVenda(c, "NC", "000123", e, o, vendas::FormaVenda::A4));
#include <filesystem>
#include <string>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "sales/CupomVenda.h"

namespace db {
class Connection;
}

namespace vendas {

struct OpcoesImpressaoVenda {
  bool mostraCpfCnpj = false;       // VendaOrcMostraCPFCNPJCliImpressaoA4 "SIM"
  bool modoOficina = true;          // TipoSistema "1"; "0" prints no plate, km and year captions
  std::filesystem::path logo;       // logovelumarinto.jpg when LogoImpressoNaVendaA4 is "SIM" and it exists
  rtl::DateTime impressao;
};
// The settings above; `pasta` is the install folder that may hold the logo.
OpcoesImpressaoVenda LeOpcoesImpressaoVenda(db::Connection& c, const rtl::DateTime& agora,
                                            const std::filesystem::path& pasta = {});

enum class FormaVenda { A4, Itens, MeiaFolha };

// The form of the sale `documento`/`numero`. An unknown sale gives an empty document.
report::Document ImprimeVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                              const EmpresaVenda& empresa, const OpcoesImpressaoVenda& opcoes, FormaVenda forma);

// The A4 form of the sale (`itens`: the one in sections) written as "<documento> <numero>.pdf"
// in `pasta`; its path. Throws when it cannot be written.
std::filesystem::path GravaVendaPDF(db::Connection& c, const std::string& documento, const std::string& numero,
                                    bool itens, bool oficina, const rtl::DateTime& agora,
                                    const std::filesystem::path& pastaInstalacao, const std::filesystem::path& pasta);

// The receipt roll (TF_RVendaCupom) of a sale or a quote ("ORC") and its copies: those of the last payment entered,
// one when it asks fewer than two or there is no payment. `margem` is
// ImpressoraPadraoCupomNaoFiscalMargem (each unit 10 px, 2.65 mm, to the right).
struct CupomRelatorio {
  report::Document documento;
  int copias = 1;
};
CupomRelatorio ImprimeCupomVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                                 const EmpresaVenda& empresa, const OpcoesImpressaoVenda& opcoes, int margem);

}  // namespace vendas
