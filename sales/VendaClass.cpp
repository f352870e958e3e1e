/*
 * Keeps the state of one card-payment operation in memory and carries it to and from an ini file.
 * The operation owns a list of payments; the list sums them and finds, confirms or cancels one by
 * network, NSU and value. Saving rewrites the file from the current state, and loading clears the
 * object before filling it. Both sides must agree on section names, key names and the numeric
 * status.
 */
#include "sales/VendaClass.h"

#include <cstdio>
#include <stdexcept>

#include "platform/ini/ini.h"

namespace vendas {

const char* NomeStatusVenda(TStatusVenda s) {
  switch (s) {
    case TStatusVenda::stsLivre: return "stsLivre";
    case TStatusVenda::stsIniciada: return "stsIniciada";
    case TStatusVenda::stsEmPagamento: return "stsEmPagamento";
    case TStatusVenda::stsCancelada: return "stsCancelada";
    case TStatusVenda::stsAguardandoTEF: return "stsAguardandoTEF";
    case TStatusVenda::stsOperacaoTEF: return "stsOperacaoTEF";
    case TStatusVenda::stsFinalizada: return "stsFinalizada";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
  // when a new status lacks its name.
  return "";
}

const std::vector<TipoPagamentoTEF>& TiposPagamento() {
  static const std::vector<TipoPagamentoTEF> t{{"01", "Dinheiro"},          {"02", "Cheque"},
                                               {"03", "Cartão de Crédito"}, {"04", "Cartão de Débito"},
                                               {"05", "Carteira Digital"},  {"06", "Vale Refeição"},
                                               {"99", "Outros"}};
  return t;
}

std::string DescricaoTipoPagamento(const std::string& codigo) {
  for (const auto& t : TiposPagamento())
    if (codigo == t.codigo) return t.descricao;
  return {};
}

// The constructor calls this too, so a new payment starts as "01" with zero amounts and a null
// time.
void TPagamento::Clear() {
  TipoPagamento = "01";
  ValorPago = Acrescimo = Desconto = Saque = rtl::Decimal();
  Hora = rtl::DateTime();
  NSU.clear();
  Rede.clear();
  RedeCNPJ.clear();
  Confirmada = Cancelada = false;
}

TPagamento& TListaPagamentos::New() {
  auto p = std::make_unique<TPagamento>();
  p->Hora = Relogio();
  itens_.push_back(std::move(p));
  // The list holds pointers, so this reference stays valid when later additions make the vector
  // grow; it ends when the payment is deleted or the list cleared.
  return *itens_.back();
}

int TListaPagamentos::Add(std::unique_ptr<TPagamento> p) {
  itens_.push_back(std::move(p));
  return Count() - 1;
}

// `indice` must lie between 0 and Count(); Count() itself appends.
void TListaPagamentos::Insert(int indice, std::unique_ptr<TPagamento> p) {
  itens_.insert(itens_.begin() + indice, std::move(p));
}

void TListaPagamentos::Delete(int i) { itens_.erase(itens_.begin() + i); }

rtl::Decimal TListaPagamentos::TotalPago() const {
  rtl::Decimal s;
  for (const auto& p : itens_)
    if (!p->Cancelada) s += p->ValorPago;
  // Rounding happens once, on the sum, not for each payment. A tie goes to the even cent: 10.125
  // gives 10.12 and 10.135 gives 10.14.
  return s.round(2, rtl::Rounding::HalfEven);
}

TPagamento* TListaPagamentos::AcharPagamento(const std::string& rede, const std::string& nsu, rtl::Decimal valor) {
  for (const auto& p : itens_)
    if (p->Rede == rede && p->NSU == nsu && p->ValorPago == valor) return p.get();
  return nullptr;
}

bool TListaPagamentos::ConfirmarPagamento(const std::string& rede, const std::string& nsu, rtl::Decimal valor) {
  TPagamento* p = AcharPagamento(rede, nsu, valor);
  if (p) p->Confirmada = true;
  return p != nullptr;
}

// Only sets a flag: the payment stays in the list and in the file, while TotalPago leaves it out.
// False means that no payment matched.
bool TListaPagamentos::CancelarPagamento(const std::string& rede, const std::string& nsu, rtl::Decimal valor) {
  TPagamento* p = AcharPagamento(rede, nsu, valor);
  if (p) p->Cancelada = true;
  return p != nullptr;
}

TVenda::TVenda(std::filesystem::path arqVenda) : arq_(std::move(arqVenda)) { Clear(); }

void TVenda::Clear() {
  NumOperacao = 0;
  Status = TStatusVenda::stsLivre;
  DHInicio = rtl::DateTime();
  ValorInicial = TotalDesconto = TotalAcrescimo = rtl::Decimal();
  // Empties the items but keeps the list's `Relogio`, so a clock set by the caller survives and
  // Ler can still use it.
  pagamentos_.Clear();
}

namespace {

std::string numero(rtl::Decimal v) { return v.plain(4); }

std::string hora(const rtl::DateTime& d) { return d.isNull() ? std::string() : rtl::toIsoText(d); }

rtl::Decimal leNumero(const ini::IniFile& f, const std::string& s, const std::string& k) {
  return rtl::Decimal::parseIni(f.readString(s, k)).value_or(rtl::Decimal());
}

// The whole text must be a number: "12" gives 12, while "12x" stops at position 2 of 3 and gives
// `def`. Empty or out-of-range text makes std::stol throw, which also ends in `def`.
long leInteiro(const ini::IniFile& f, const std::string& s, const std::string& k, long def) {
  const std::string t = f.readString(s, k);
  try {
    std::size_t fim = 0;
    const long v = std::stol(t, &fim);
    return fim == t.size() ? v : def;
  } catch (const std::exception&) {
    return def;
  }
}

rtl::DateTime leHora(const ini::IniFile& f, const std::string& s, const std::string& k, rtl::DateTime def) {
  const rtl::DateTime d = rtl::parseIsoDateTime(f.readString(s, k));
  return d.isNull() ? def : d;
}

// Pads to three digits, so 1 gives "Pagto001"; 1000 simply grows to "Pagto1000".
std::string secaoPagto(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "Pagto%03d", n);
  return b;
}

}  // namespace

void TVenda::Gravar() const {
  ini::IniFile f(arq_);
  // Without this, sections of an earlier save would remain: after three payments and then one, Ler
  // would still find Pagto002 and Pagto003.
  f.clear();
  f.writeString("Venda", "NumOperacao", std::to_string(NumOperacao));
  f.writeString("Venda", "DHInicio", hora(DHInicio));
  // Stored by its position in the enum, so reordering the enum would change the meaning of files
  // already written.
  f.writeString("Venda", "Status", std::to_string(static_cast<int>(Status)));
  f.writeString("Valores", "ValorInicial", numero(ValorInicial));
  f.writeString("Valores", "TotalAcrescimo", numero(TotalAcrescimo));
  f.writeString("Valores", "TotalDesconto", numero(TotalDesconto));
  for (int i = 0; i < pagamentos_.Count(); ++i) {
    const TPagamento& p = pagamentos_[i];
    const std::string s = secaoPagto(i + 1);
    f.writeString(s, "TipoPagamento", p.TipoPagamento);
    f.writeString(s, "Valor", numero(p.ValorPago));
    f.writeString(s, "Hora", hora(p.Hora));
    f.writeString(s, "NSU", p.NSU);
    f.writeString(s, "Rede", p.Rede);
    f.writeString(s, "RedeCNPJ", p.RedeCNPJ);
    f.writeString(s, "Acrescimo", numero(p.Acrescimo));
    f.writeString(s, "Desconto", numero(p.Desconto));
    f.writeString(s, "Saque", numero(p.Saque));
    f.writeString(s, "Confirmada", p.Confirmada ? "1" : "0");
    f.writeString(s, "Cancelada", p.Cancelada ? "1" : "0");
  }
  f.save();
}

void TVenda::Ler() {
  Clear();
  const ini::IniFile f(arq_);
  NumOperacao = static_cast<int>(leInteiro(f, "Venda", "NumOperacao", 0));
  // A missing or unreadable start becomes the current time, whereas a payment's missing time stays
  // null.
  DHInicio = leHora(f, "Venda", "DHInicio", pagamentos_.Relogio());
  const long st = leInteiro(f, "Venda", "Status", 0);
  // The bounds are the first and last enum positions; a stored 7 is read as stsLivre instead of
  // being cast to a value without a name.
  Status = st >= 0 && st <= 6 ? static_cast<TStatusVenda>(st) : TStatusVenda::stsLivre;
  ValorInicial = leNumero(f, "Valores", "ValorInicial");
  TotalAcrescimo = leNumero(f, "Valores", "TotalAcrescimo");
  TotalDesconto = leNumero(f, "Valores", "TotalDesconto");
  // Stops at the first missing number: with Pagto001 and Pagto003 only the first is read. Gravar
  // numbers without gaps from 1, so its own files load in full.
  for (int n = 1; f.sectionExists(secaoPagto(n)); ++n) {
    const std::string s = secaoPagto(n);
    auto p = std::make_unique<TPagamento>();
    // A missing key is read as "99", not as the "01" a new payment starts with; a key that is
    // present but empty stays empty.
    p->TipoPagamento = f.valueExists(s, "TipoPagamento") ? f.readString(s, "TipoPagamento") : "99";
    p->ValorPago = leNumero(f, s, "Valor");
    p->Hora = leHora(f, s, "Hora", rtl::DateTime());
    p->NSU = f.readString(s, "NSU");
    p->Rede = f.readString(s, "Rede");
    p->RedeCNPJ = f.readString(s, "RedeCNPJ");
    p->Acrescimo = leNumero(f, s, "Acrescimo");
    p->Desconto = leNumero(f, s, "Desconto");
    p->Saque = leNumero(f, s, "Saque");
    p->Confirmada = leInteiro(f, s, "Confirmada", 0) != 0;
    p->Cancelada = leInteiro(f, s, "Cancelada", 0) != 0;
    pagamentos_.Add(std::move(p));
  }
}

}  // namespace vendas
