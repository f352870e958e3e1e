#pragma once
// TF_RInversaoVale, the salary-discount authorization: one A4 portrait page with the
// title, the caller's text, the closing line, the signature line with the signer's name,
// the place and date, and the legal note. The vouchers and the mix-ups fill it; the texts
// of a voucher's authorization are built here too.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "sales/credits/Inversao.h"

namespace db {
class Connection;
}

namespace creditos {

struct Autorizacao {
  std::string texto;       // QRMemoPrincipal
  std::string nome;        // QRLabelNomeVendedor
  std::string cidadeData;  // QRLabelCidadeData
};
report::Document TF_RInversaoVale(const Autorizacao& a);

// "15 de março de 2026".
std::string DataPorExtenso(const rtl::Date& d);

// The authorization of voucher `controle` printed on `hoje`; nothing when it is gone.
std::optional<Autorizacao> AutorizacaoVale(db::Connection& c, std::int64_t controle, const rtl::Date& hoje);

// The authorization of the mix-up numbered `numero`, printed on `hoje`, into `a` when it
// is chargeable (InversaoCobravel) and its origin sale, whose date the text names, exists.
enum class ImpressaoInversao { Composta, NaoLocalizada, NaoCobravel, SemVenda };
ImpressaoInversao AutorizacaoInversao(db::Connection& c, TipoInversao tipo, const std::string& numero,
                                      const rtl::Date& hoje, Autorizacao& a);

// Shows a printed authorization (the modal preview; tests keep the document).
std::function<void(report::Document)>& PreviaAutorizacao();

}  // namespace creditos
