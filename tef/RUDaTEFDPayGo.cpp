/*
 * Adapts the file exchange to PayGo: it picks the exchange folder, adds PayGo's own fields to a
 * request and turns the fields of an answer into properties. On the way out, the automation data
 * and the finishing step write their fields before the base completes the request. On the way
 * back, ProcessarTipoInterno handles single fields, while ConteudoToProperty settles what depends
 * on several of them. The Confirmar value found there later decides whether ProcessarResposta
 * keeps backups.
 */
#include "tef/RUDaTEFDPayGo.h"

#include <cstdio>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "tef/RUDaTEFPayGoRedes.h"

namespace tef {

namespace {
constexpr const char* kReqPadrao = "C:\\PAYGO\\REQ\\intpos.001";
// Tests the folder and not the file, which need not exist yet. The error_code overload makes a
// missing or unreadable folder count as false instead of throwing.
bool pastaDe(const std::string& arquivo) {
  std::error_code ec;
  return std::filesystem::is_directory(CaminhoLocal(arquivo).parent_path(), ec);
}
}  // namespace

TRUDaTEFDPayGo::TRUDaTEFDPayGo(TRUDaTEFD& owner) : TRUDaTEFDClassTXT(owner, TRUDaTEFDTipo::gpPayGo, "PagGo") {
  SetArqReq(kReqPadrao);
  SetArqResp("C:\\PAYGO\\RESP\\intpos.001");
  SetArqSTS("C:\\PAYGO\\RESP\\intpos.sts");
  SetArqTemp("C:\\PAYGO\\REQ\\intpos.tmp");
  auto r = std::make_unique<TRUDaTEFDRespPayGo>();
  r->TipoGP = TRUDaTEFDTipo::gpPayGo;
  // Replaces the base's response so that the PayGo overrides below are the ones called. TipoGP is
  // set beforehand because r is null once moved.
  SubstituiResposta(std::move(r));
}

void TRUDaTEFDPayGo::Inicializar() {
  // Falls back to the TEF_DIAL folders only if the driver is not yet initialised, the request path
  // is still the default, the PAYGO folder is absent and the TEF_DIAL one exists. A path set by
  // the host is thus left alone, and with neither folder present the PAYGO paths stay. The four
  // files change together, since a request written in one tree would not be answered in the other.
  if (!Inicializado() && ArqReq() == kReqPadrao && !pastaDe(kReqPadrao) && pastaDe("C:\\TEF_DIAL\\req\\intpos.001")) {
    SetArqReq("C:\\TEF_DIAL\\req\\intpos.001");
    SetArqResp("C:\\TEF_DIAL\\resp\\intpos.001");
    SetArqSTS("C:\\TEF_DIAL\\resp\\intpos.sts");
    SetArqTemp("C:\\TEF_DIAL\\req\\intpos.tmp");
    SetGPExeName("C:\\TEF_DIAL\\tef_dial.exe");
  }
  TRUDaTEFDClassTXT::Inicializar();
}

// Builds a bit mask by addition, which works because no bit is added twice. Withdrawal and
// discount alone give 4 + 1 + 2 = 7; with every option on, the sum is 255.
int TRUDaTEFDPayGo::Capacidades() {
  TRUDaTEFD& o = Owner();
  int c = 4;
  // With automatic payment, withdrawal or discount is announced only when exactly one is
  // supported; with both or neither the result is 4. The early return also leaves out the
  // remaining options.
  if (o.AutoEfetuarPagamento()) {
    if (o.SuportaSaque && !o.SuportaDesconto) c += 1;
    else if (o.SuportaDesconto && !o.SuportaSaque) c += 2;
    return c;
  }
  if (o.SuportaSaque) c += 1;
  if (o.SuportaDesconto) c += 2;
  if (SuportaViasDiferenciadas) {
    c += 8;
    // Nested on purpose: the reduced copy is announced only together with differentiated copies,
    // so 16 never appears without 8.
    if (o.ImprimirViaClienteReduzida) c += 16;
  }
  // 96 sets two bits at once, 32 and 64.
  if (SuportaReajusteValor) c += 96;
  if (SuportaNSUEstendido) c += 128;
  return c;
}

void TRUDaTEFDPayGo::IncluirDadosAutomacao() {
  auto& id = Owner().Identificacao;
  auto& req = Req();
  req.GravaInformacao(733, 0, "225");
  // Empty identification values are left out of the request instead of being sent as blank fields.
  if (!id.NomeAplicacao.empty()) req.GravaInformacao(735, 0, id.NomeAplicacao);
  if (!id.VersaoAplicacao.empty()) req.GravaInformacao(736, 0, id.VersaoAplicacao);
  if (!id.RegistroCertificacao.empty()) req.GravaInformacao(738, 0, id.RegistroCertificacao);
  // One field serves two sources: the company name wins, the software house stands in for it, and
  // with both empty 716 is not written.
  if (!id.RazaoSocial.empty())
    req.GravaInformacao(716, 0, id.RazaoSocial);
  else if (!id.SoftwareHouse.empty())
    req.GravaInformacao(716, 0, id.SoftwareHouse);
  req.GravaInformacao(706, 0, std::to_string(Capacidades()));
}

void TRUDaTEFDPayGo::FinalizarRequisicao() {
  ExigirRequisicaoIniciada();
  auto& req = Req();
  const std::string h = req.Header();
  // The length test is needed because find also matches an empty header or a fragment such as
  // "CR".
  auto em = [&](const char* lista) { return std::string(lista).find(h) != std::string::npos && h.size() == 3; };
  // Field 717 is written only when the request already carries a date in 22; today's date serves
  // if that text cannot be converted.
  if (!rtl::Trim(req.Conteudo.LeInformacao(22, 0)).empty() && em("CRT,CHQ,ADM,CNC,CNF,NCN")) {
    rtl::Date d = informacao::ParaData(req.Conteudo.LeInformacao(22, 0), rtl::Date::today());
    rtl::Time t;
    informacao::ParaHora(req.Conteudo.LeInformacao(23, 0), t);
    char buf[16];
    // Twelve digits, year first: year 2031 contributes "31" and month 3 becomes "03". With the
    // terminator they take 13 of the 16 bytes.
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d", d.year % 100, d.month, d.day, t.hour, t.minute,
                  t.second);
    req.GravaInformacao(717, 0, buf);
  }
  if (em("CRT,ADM,CNC")) req.GravaInformacao(725, 0, "RUDaTEFDPayGo 1.0.2");
  TRUDaTEFDClassTXT::FinalizarRequisicao();
}

void TRUDaTEFDPayGo::ProcessarResposta() {
  // Set before the base processes the answer, and rewritten for each one, so the choice made for
  // an earlier answer does not carry over.
  SalvarBackups() = Resp().Confirmar;
  TRUDaTEFDClassTXT::ProcessarResposta();
}

namespace {
// Sequences run from 1 to n, and an absent one still yields an empty line, which keeps the
// receipt's spacing. At most one quote is removed from each end; the second empty test covers a
// line that was just a single quote.
std::vector<std::string> linhasDe(const TRUDaTEFArquivo& c, int idLinhas, int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) {
    std::string l = c.LeInformacao(idLinhas, i);
    if (!l.empty() && l.front() == '"') l.erase(0, 1);
    if (!l.empty() && l.back() == '"') l.pop_back();
    v.push_back(l);
  }
  return v;
}
}  // namespace

void TRUDaTEFDRespPayGo::ConteudoToProperty() {
  // The base goes first, because the code below refines its results and keeps them where PayGo
  // sends nothing.
  TRUDaTEFDRespTXT::ConteudoToProperty();
  auto num = [&](int id) { return static_cast<int>(informacao::ParaInteiro(LeInformacao(id, 0))); };
  auto txt = [&](int id) { return rtl::Trim(LeInformacao(id, 0)); };
  auto linhas = [&](int id) { return ContagemLimitada(num(id)); };  // a receipt's line count
  std::string vias = txt(737);
  // A missing 737 counts as "3", meaning both the customer's and the store's copy.
  if (vias.empty()) vias = "3";
  const bool cliente = vias == "1" || vias == "3";
  const bool loja = vias == "2" || vias == "3";
  if (loja) {
    int n = linhas(714);
    // With no store lines of its own, the store copy takes the image the base produced. This has
    // to happen before the customer block, which may replace or clear that image: with 737 = "2"
    // and 714 = 0, the store keeps the text and the customer copy is then emptied.
    if (n < 1)
      ImagemComprovante2aVia = ImagemComprovante1aVia;
    else
      ImagemComprovante2aVia = linhasDe(Conteudo, 715, n);
  } else {
    ImagemComprovante2aVia.clear();
  }
  if (cliente) {
    int reduzida = linhas(710), completa = linhas(712);
    int n = ViaClienteReduzida ? reduzida : completa;
    int id = ViaClienteReduzida ? 711 : 713;
    // If the preferred form has no lines, the other is used. With the reduced copy wanted, 710 = 0
    // and 712 = 20, this gives n = 20 and id = 713. If both counts are zero, the base's image
    // stays.
    if (n == 0) {
      n = ViaClienteReduzida ? completa : reduzida;
      id = ViaClienteReduzida ? 713 : 711;
    }
    if (n > 0) ImagemComprovante1aVia = linhasDe(Conteudo, id, n);
  } else {
    ImagemComprovante1aVia.clear();
  }
  QtdLinhasComprovante =
      static_cast<int>(std::max(ImagemComprovante1aVia.size(), ImagemComprovante2aVia.size()));
  // A blank field keeps the base's values, while one that is neither "1" nor "2" clears both
  // flags.
  if (!txt(731).empty()) {
    Credito = txt(731) == "1";
    Debito = txt(731) == "2";
  }
  // Values outside 1 to 5 change nothing, and 4 and 5 leave ParceladoPor as it was.
  const std::string fin = txt(732);
  if (fin == "1") {
    TipoOperacao = TRUDaTEFRespTipoOperacao::opAvista;
    ParceladoPor = TRUDaTEFRespParceladoPor::parcNenhum;
  } else if (fin == "2") {
    TipoOperacao = TRUDaTEFRespTipoOperacao::opParcelado;
    ParceladoPor = TRUDaTEFRespParceladoPor::parcADM;
  } else if (fin == "3") {
    TipoOperacao = TRUDaTEFRespTipoOperacao::opParcelado;
    ParceladoPor = TRUDaTEFRespParceladoPor::parcLoja;
  } else if (fin == "4" || fin == "5") {
    TipoOperacao = TRUDaTEFRespTipoOperacao::opPreDatado;
  }
  NFCeSAT.Autorizacao = NSU;
  // When 729 is present, only "2" asks for confirmation; when absent, the earlier value stands.
  if (!txt(729).empty()) Confirmar = txt(729) == "2";
}

// Fields listed here do not reach the base's handler; the others are passed on to it.
void TRUDaTEFDRespPayGo::ProcessarTipoInterno(const TRUDaTEFLinha& l) {
  const std::string& v = l.Informacao;
  switch (l.Identificacao) {
    case 707: ValorOriginal = informacao::ParaValor(v); break;
    case 708: Saque = informacao::ParaValor(v); break;
    case 709: Desconto = informacao::ParaValor(v); break;
    case 727: TaxaServico = informacao::ParaValor(v); break;
    case 739: {
      // The raw code is stored first and stays in place when it is not a positive number or the
      // table has no such network. A match overwrites the credential code with three digits, so 5
      // becomes "005".
      CodigoRedeAutorizada = v;
      NFCeSAT.CodCredenciadora = v;
      std::int64_t cod = rtl::StrToInt64Def(rtl::Trim(v), 0);
      if (cod > 0) {
        if (const TRUDaTEFPayGoRede* r = TabelaRedesPayGo().Find(static_cast<int>(cod))) {
          NFCeSAT.Bandeira = r->NomeTrad;
          NFCeSAT.CNPJCredenciadora = r->CNPJ;
          char buf[8];
          std::snprintf(buf, sizeof buf, "%03d", r->CodSATCFe);
          NFCeSAT.CodCredenciadora = buf;
        }
      }
      break;
    }
    case 740:
      BIN = v;
      // "123456" gives "3456", and a value of four characters or fewer is kept whole; the size
      // test keeps the unsigned subtraction from wrapping.
      NFCeSAT.UltimosQuatroDigitos = v.size() > 4 ? v.substr(v.size() - 4) : v;
      break;
    case 741: NFCeSAT.DonoCartao = v; break;
    case 747: NFCeSAT.DataExpiracao = v; break;
    case 748:
      NomeAdministradora = v;
      // Field 739 may set Bandeira too, so whichever of the two is processed last prevails.
      NFCeSAT.Bandeira = v;
      break;
    default: TRUDaTEFDRespTXT::ProcessarTipoInterno(l); break;
  }
}

}  // namespace tef
