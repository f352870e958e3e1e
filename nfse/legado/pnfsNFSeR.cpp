/*
 * Turns the parsed XML of an RPS or an NFS-e into a filled TNFSe. LerXml tells the two apart by
 * element names; LerRPS or LerNFSe then settles the provider through a chain of guesses, derives
 * the layout and runs that layout's function from the TLeitores table. An NFS-e also gets a shared
 * header before that function and its cancellation and replacement data after it. The steps share
 * Leitor, whose current group moves with rExtrai, so what Texto returns depends on the extraction
 * before it.
 */
#include "nfse/legado/pnfsNFSeR.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/util/TextoFiscal.h"
#include "nfse/legado/layouts/pnfsNFSeR_ABRASFv1.h"
#include "nfse/legado/layouts/pnfsNFSeR_ABRASFv2.h"
#include "nfse/legado/layouts/pnfsNFSeR_Agili.h"
#include "nfse/legado/layouts/pnfsNFSeR_ISSDSF.h"
#include "nfse/legado/layouts/pnfsNFSeR_Infisc.h"
#include "platform/ini/ini.h"
#include "platform/rtl/format.h"

namespace nfse::legado {
namespace {

using fiscal::VarToDateTime;

// substr cuts at the end of s, so a name shorter than the prefix simply compares unequal.
bool ComecaCom(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Whether some element of the document (the root included) satisfies `sinal`.
template <class F>
bool AlgumElemento(const xmlNode* no, const F& sinal) {
  // Siblings are walked by the loop and children by recursion, so the call depth follows the
  // nesting of the document and not its length. Text and comments are skipped, a null node gives
  // false, and the first hit ends the search.
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (sinal(no) || AlgumElemento(no->children, sinal)) return true;
  }
  return false;
}

// The comparison is case-sensitive, which is why callers list both "Rps" and "RPS".
bool ComNomeIniciado(const xmlNode* raiz, std::initializer_list<std::string_view> inicios) {
  return AlgumElemento(raiz, [&](const xmlNode* no) {
    const auto nome = fiscal::NomeLocal(no);
    return std::any_of(inicios.begin(), inicios.end(), [&](std::string_view i) { return ComecaCom(nome, i); });
  });
}

bool ComNome(const xmlNode* raiz, std::string_view nome) {
  return AlgumElemento(raiz, [&](const xmlNode* no) { return fiscal::NomeLocal(no) == nome; });
}

// The element names of an NFS-e: the start of a name, a whole name, part of a name.
bool EhNfse(const xmlNode* raiz) {
  // The start of a name is enough here: <NfseCancelamento> counts just as <Nfse> does.
  if (ComNomeIniciado(raiz, {"Nfse", "nfse", "CompNfse", "NFe", "nfs", "nfdok", "notaFiscal"})) return true;
  return AlgumElemento(raiz, [](const xmlNode* no) {
    const auto nome = fiscal::NomeLocal(no);
    // These must match whole: as a mere beginning, "Nota" would accept far more names.
    for (std::string_view n : {"Notas", "Nota", "NFS-e", "ConsultaNFSe", "Reg20Item", "notasFiscais",
                               "nfeRpsNotaFiscal", "nota", "nota_recebida", "autenticidade"})
      if (nome == n) return true;
    // A bare <infNFSe> is no proof; it counts only with an attribute or a namespace declaration on
    // it.
    if (nome == "infNFSe" && (no->properties || no->nsDef)) return true;
    return nome.find("NumNot") != std::string_view::npos ||
           nome.find("NotaFiscalRelatorioDTO") != std::string_view::npos;
  });
}

bool EhRps(const xmlNode* raiz) { return ComNomeIniciado(raiz, {"Rps", "rps", "RPS", "nfd"}); }

// Reads two digits at pos. It only ever clears ok, so several calls can share one flag that is
// tested at the end; the 0 returned on failure has no meaning by itself. The length is tested
// before any character is touched, so a short text is a failure and not an overrun.
int Numero2(const std::string& s, std::size_t pos, bool& ok) {
  if (pos + 2 > s.size() || !std::isdigit(static_cast<unsigned char>(s[pos])) ||
      !std::isdigit(static_cast<unsigned char>(s[pos + 1]))) {
    ok = false;
    return 0;
  }
  return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

std::string DataTexto(const rtl::DateTime& d) {
  return d.isNull() ? std::string() : rtl::FormatDateTime("DD/MM/YYYY", d.date);
}
std::string DataHoraTexto(const rtl::DateTime& d) {
  return d.isNull() ? std::string() : rtl::FormatDateTime("DD/MM/YYYY hh:nn:ss", d);
}

}  // namespace

rtl::DateTime DataHoraComBarras(const std::string& texto, bool mesPrimeiro, std::string_view elemento) {
  const std::string t = fiscal::Trim(texto);
  if (t.empty()) return {};
  // Lengths of the date alone, with hours and minutes, and with seconds. The separators below are
  // looked at only once the length is accepted.
  bool ok = t.size() == 10 || t.size() == 16 || t.size() == 19;
  ok = ok && t[2] == '/' && t[5] == '/';
  const int a = Numero2(t, 0, ok), b = Numero2(t, 3, ok);
  // The year is read as two pairs: "2024" gives 20 * 100 + 24.
  const int ano = Numero2(t, 6, ok) * 100 + Numero2(t, 8, ok);
  // "03/04/2024" becomes 4 March when mesPrimeiro is set and 3 April otherwise.
  rtl::DateTime r{{ano, mesPrimeiro ? a : b, mesPrimeiro ? b : a}, {}};
  if (ok && t.size() > 10) {
    ok = t[10] == ' ' && t[13] == ':' && (t.size() == 16 || t[16] == ':');
    r.time = {Numero2(t, 11, ok), Numero2(t, 14, ok), t.size() == 19 ? Numero2(t, 17, ok) : 0, 0};
  }
  // Two digits may still be an impossible day or hour, such as 99, so the finished date and time
  // are checked as well as the form.
  if (!ok || !r.date.isValid() || !r.time.isValid())
    throw fiscal::ERUDaException("Tag <" + std::string(elemento) + "> com data inválida: " + t);
  return r;
}


// Built once, on the first call, and handed out by reference, so a TNFSeR can keep pointing at it.
// Entries not assigned stay empty, and the callers turn an empty one into a result of false.
const TLeitores& LeitoresDoSistema() {
  static const TLeitores leitores = [] {
    TLeitores l{};
    l.Rps[loABRASFv1] = LerRPS_ABRASF_V1;
    l.Nfse[loABRASFv1] = LerNFSe_ABRASF_V1;
    l.Rps[loABRASFv2] = LerRPS_ABRASF_V2;
    l.Nfse[loABRASFv2] = LerNFSe_ABRASF_V2;
    l.Rps[loISSDSF] = LerRPS_ISSDSF;
    l.Nfse[loISSDSF] = LerNFSe_ISSDSF;
    // This layout shares the RPS reader of loISSDSF but has its own for the NFS-e.
    l.Rps[loSiat] = LerRPS_ISSDSF;
    l.Nfse[loSiat] = LerNFSe_Siat;
    // There is no RPS entry for this layout, so LerRPS returns false for it.
    l.Nfse[loInfisc] = LerNFSe_Infisc;
    l.Rps[loAgili] = LerRPS_Agili;
    l.Nfse[loAgili] = LerNFSe_Agili;
    return l;
  }();
  return leitores;
}

// Both arguments are kept by reference; a table passed in place of the default must live as long
// as this object.
TNFSeR::TNFSeR(TNFSe& nfse, const TLeitores& leitores) : NFSe(nfse), leitores_(leitores) {}

std::string TNFSeR::Texto(std::string_view tag) { return fiscal::LerTexto(Leitor.rCampo(fiscal::tcStr, tag)); }

bool TNFSeR::LerXml() {
  const xmlNode* raiz = Leitor.Documento().No();
  // The order matters: "nfdok" marks an NFS-e but also begins with "nfd", which marks an RPS, and
  // an NFS-e may contain RPS elements of its own.
  if (EhNfse(raiz)) return LerNFSe();
  if (EhRps(raiz)) return LerRPS();
  return false;
}

TnfseProvedor TNFSeR::ObterProvedorMunicipio(const std::string& codigo) {
  const std::filesystem::path arquivo = std::filesystem::path(PathIniCidades) / "Cidades.ini";
  if (!std::filesystem::exists(arquivo))
    throw std::runtime_error("Arquivo de Parâmetro não encontrado: " + arquivo.string());
  // Loaded for each lookup; no provider is remembered here, so one document may cause several
  // loads while the guesses are tried.
  const ini::IniFile cidades(arquivo);
  bool ok = false;
  return StrToProvedor(ok, cidades.readString(codigo, "Provedor"));
}

TnfseProvedor TNFSeR::ProvedorDoGrupo(std::string_view grupo, std::string_view campo) {
  if (Leitor.rExtrai(1, grupo).empty()) return proNenhum;
  return ObterProvedorMunicipio(Texto(campo));
}

TnfseProvedor TNFSeR::ProvedorDoPrestador() {
  if (Leitor.rExtrai(1, "PrestadorServico").empty()) return proNenhum;
  std::string codigo = fiscal::SomenteNumeros(Texto("CodigoMunicipio"));
  if (codigo.empty()) codigo = Texto("Cidade");
  return ObterProvedorMunicipio(codigo);
}

// Has to run after the last change to Provedor and before the table is indexed, since LayoutXML is
// the index.
void TNFSeR::DerivarLayout() {
  VersaoNFSe = ProvedorToVersaoNFSe(Provedor);
  LayoutXML = ProvedorToLayOut(Provedor);
}

bool TNFSeR::LerRPS() {
  Leitor.Grupo = Leitor.Documento();
  // Each guess runs only while the provider is unknown: one set by the caller wins, and
  // ProvedorConf is the last resort. A municipality whose lookup gives proNenhum lets the next
  // guess try.
  if (Provedor == proNenhum) Provedor = ProvedorDoGrupo("OrgaoGerador", "CodigoMunicipio");
  if (Provedor == proNenhum) Provedor = ProvedorDoGrupo("Servico", "CodigoMunicipio");
  if (Provedor == proNenhum) Provedor = ProvedorDoPrestador();
  if (Provedor == proNenhum && !Leitor.rExtrai(1, "Cabecalho").empty()) {
    std::string ibge;
    try {
      // The header gives the city as a SIAFI code, while the lookup is made by IBGE code, hence
      // the conversion first.
      ibge = CodSIAFIToCodIBGE(Texto("CodCidade"));
    } catch (const rtl::ConvertError& e) {
      throw fiscal::ERUDaException("Tag <CodCidade> com código de município inválido: " + std::string(e.what()));
    }
    Provedor = ObterProvedorMunicipio(ibge);
  }
  if (Provedor == proNenhum) Provedor = ProvedorConf;
  DerivarLayout();
  const auto& leitor = leitores_.Rps[LayoutXML];
  return leitor ? leitor(*this) : false;
}

bool TNFSeR::LerNFSe() {
  const xmlNode* raiz = Leitor.Documento().No();
  if (Provedor == proNenhum) Provedor = ProvedorDoGrupo("OrgaoGerador", "CodigoMunicipio");
  if (Provedor == proNenhum) Provedor = ProvedorDoPrestador();
  // This clue and the next rest on element names alone and need no INI file. A match here keeps
  // the Servico and emit lookups from running.
  if (Provedor == proNenhum && ComNome(raiz, "numero_nfse") && ComNome(raiz, "serie_nfse")) Provedor = proIPM;
  if (Provedor == proNenhum && ComNomeIniciado(raiz, {"nfs"})) Provedor = proEquiplano;
  if (Provedor == proNenhum) Provedor = ProvedorDoGrupo("Servico", "CodigoMunicipio");
  if (Provedor == proNenhum) Provedor = ProvedorDoGrupo("emit", "cMun");
  if (Provedor == proNenhum) Provedor = ProvedorConf;
  DerivarLayout();

  if (ComNome(raiz, "Nfse")) LerCabecalhoNfse();

  // Set before the layout's reader runs, so that a record read over again does not keep an old
  // cancellation, while that reader and LerDepoisDaNfse can still change it.
  NFSe.Cancelada = snNao;
  NFSe.Status = srNormal;
  NFSe.Producao = Producao;
  if (Provedor == proGoverna) Leitor.rExtrai(1, "RetornoConsultaRPS");

  const auto& leitor = leitores_.Nfse[LayoutXML];
  const bool lido = leitor ? leitor(*this) : false;
  // Runs even when the layout has no reader or its reader failed; the result returned is still
  // that reader's.
  LerDepoisDaNfse();
  return lido;
}

void TNFSeR::LerCabecalhoNfse() {
  using fiscal::tcDat;
  using fiscal::tcDatHor;
  Leitor.Grupo = Leitor.Documento();
  NFSe.InfID.ID = Leitor.rAtributo("Id", "InfNfse");
  if (NFSe.InfID.ID.empty()) NFSe.InfID.ID = Leitor.rAtributo("id", "InfNfse");

  nivel_ = 0;
  // InfNfse is preferred, and Nfse is tried only without it. With neither, nivel_ stays 0 and the
  // remaining header fields keep what they held.
  if (Leitor.rExtrai(1, "InfNfse").empty() && Leitor.rExtrai(1, "Nfse").empty()) return;
  nivel_ = 1;
  // The level 2 extraction moves the current group, so the header group is saved first and put
  // back; the reads below must come from it.
  const fiscal::TGrupoXml cabecalho = Leitor.FNivel[1];
  Leitor.rExtrai(2, "InfNfse");
  Leitor.Grupo = cabecalho;

  switch (Provedor) {
    case proPublica: NFSe.Link = Texto("LinkVisualizacaoNfse"); break;
    case ProTecnos:
    case proSigCorp: NFSe.Link = Texto("LinkNota"); break;
    case proSigep: NFSe.Link = Texto("UrlNfse"); break;
    default: break;
  }
  NFSe.Numero = Texto("Numero");
  NFSe.SeriePrestacao = Texto("Serie");
  NFSe.CodigoVerificacao = Texto("CodigoVerificacao");
  if (Provedor == proVersaTecnologia) NFSe.dhRecebimento = VarToDateTime(Leitor.rCampo(tcDatHor, "DataEmissao"));

  switch (Provedor) {
    case proFreire: case proSpeedGov: case proVitoria: case proDBSeller: case proFriburgo:
    case proTcheInfov2: case proElotech:
      NFSe.DataEmissao = VarToDateTime(Leitor.rCampo(tcDat, "DataEmissao"));
      break;
    case proNFSeBrasil:
    case proSilTecnologia:
      NFSe.DataEmissao = DataHoraComBarras(Texto("DataEmissao"), false, "DataEmissao");
      break;
    case proELv2:
    case proSigCorp: {
      // The text itself tells its form. 'T' is tested before '-' because "2024-03-05T10:00:00" has
      // both and would otherwise lose its time; a text without a dash is read with slashes.
      const std::string t = Texto("DataEmissao");
      if (t.find('M') != std::string::npos)
        NFSe.DataEmissao = DataHoraComBarras(t.substr(0, 19), true, "DataEmissao");
      else if (t.find('T') != std::string::npos)
        NFSe.DataEmissao = VarToDateTime(Leitor.rCampo(tcDatHor, "DataEmissao"));
      else if (t.find('-') == std::string::npos)
        NFSe.DataEmissao = DataHoraComBarras(t, false, "DataEmissao");
      else
        NFSe.DataEmissao = VarToDateTime(Leitor.rCampo(tcDat, "DataEmissao"));
      break;
    }
    case proAdm: {
      std::string t = Texto("DataEmissao");
      for (std::size_t p; (p = t.find(" - ")) != std::string::npos;) t.replace(p, 3, " ");
      // Rearranges to the slashed form: "2024-03-05 - 14:30:00" has lost its dash above and
      // becomes "05/03/2024 14:30:00". A text under ten characters goes on unchanged, and unless
      // blank it is refused by DataHoraComBarras.
      if (t.size() >= 10) t = t.substr(8, 2) + "/" + t.substr(5, 2) + "/" + t.substr(0, 4) + t.substr(10);
      NFSe.DataEmissao = DataHoraComBarras(t, false, "DataEmissao");
      break;
    }
    default: NFSe.DataEmissao = VarToDateTime(Leitor.rCampo(tcDatHor, "DataEmissao")); break;
  }

  const std::string emissaoRps = Texto("DataEmissaoRps");
  // A date of all zeros leaves the field as it was.
  if (emissaoRps != "0000-00-00") {
    if (Provedor == proNFSeBrasil)
      NFSe.DataEmissaoRps = DataHoraComBarras(emissaoRps, false, "DataEmissaoRps");
    else if (Provedor == proSigCorp) {
      // A blank text would give a zero date and overwrite the one held, so it is skipped.
      if (!fiscal::Trim(emissaoRps).empty())
        NFSe.DataEmissaoRps = DataHoraComBarras(emissaoRps, false, "DataEmissaoRps");
    } else
      NFSe.DataEmissaoRps = VarToDateTime(Leitor.rCampo(tcDat, "DataEmissaoRps"));
  }

  bool ok = false;
  NFSe.NaturezaOperacao = StrToNaturezaOperacao(ok, Texto("NaturezaOperacao"));
  NFSe.RegimeEspecialTributacao = StrToRegimeEspecialTributacao(ok, Texto("RegimeEspecialTributacao"));
  NFSe.OptanteSimplesNacional = StrToSimNao(ok, Texto("OptanteSimplesNacional"));

  if (Provedor == ProTecnos)
    NFSe.Competencia = DataHoraTexto(VarToDateTime(Leitor.rCampo(tcDatHor, "Competencia")));
  else if (Provedor == proSimplISSv2)
    NFSe.Competencia = DataTexto(VarToDateTime(Leitor.rCampo(tcDat, "Competencia")));
  else
    NFSe.Competencia = Texto("Competencia");

  NFSe.OutrasInformacoes = Texto("OutrasInformacoes");
  const std::string credito = Texto("ValorCredito");
  // An absent credit keeps the value held, while an unreadable one stops the reading; 12.3412 is
  // stored as 12.34.
  if (!credito.empty()) {
    const auto v = rtl::Decimal::parsePlain(credito);
    if (!v) throw fiscal::ERUDaException("Tag <ValorCredito> com valor inválido: " + credito);
    NFSe.ValorCredito = v->round(2);
  }
  NFSe.InformacoesComplementares = Texto("InformacoesComplementares");
  NFSe.IncentivadorCultural =
      StrToSimNao(ok, Texto(Provedor == proVitoria ? "IncentivoFiscal" : "IncentivadorCultural"));
  if (Provedor == proISSNet) {
    NFSe.NfseSubstituida.clear();
  } else {
    NFSe.NfseSubstituida = Texto("NfseSubstituida");
    if (NFSe.NfseSubstituida.empty()) NFSe.NfseSubstituida = Texto("NfseSubstituta");
  }
}

void TNFSeR::LerDepoisDaNfse() {
  using fiscal::tcDatHor;
  // The layout's reader may have left any group current, so the search starts again from the whole
  // document.
  Leitor.Grupo = Leitor.Documento();
  bool ok = false;
  if (Provedor == proABase) {
    NFSe.Status = StrToStatusRPS(ok, Texto("Status"));
    NFSe.Cancelada = NFSe.Status == srCancelado ? snSim : snNao;
  }
  if (!Leitor.rExtrai(1, "NfseCancelamento").empty() || !Leitor.rExtrai(1, "CancelamentoNfse").empty()) {
    auto& canc = NFSe.NfseCancelamento;
    canc.DataHora = VarToDateTime(Leitor.rCampo(tcDatHor, "DataHora"));
    // Some answers put the moment in another tag, so a null or zero date here leads to a second
    // attempt with DataHoraCancelamento.
    if (canc.DataHora.isNull() || fiscal::EhDataZero(canc.DataHora.date)) {
      canc.DataHora = Provedor == proSigCorp
                          ? DataHoraComBarras(Texto("DataHoraCancelamento"), false, "DataHoraCancelamento")
                          : VarToDateTime(Leitor.rCampo(tcDatHor, "DataHoraCancelamento"));
    }
    canc.Pedido.CodigoCancelamento = Texto("CodigoCancelamento");
    const bool datado = !canc.DataHora.isNull() && !fiscal::EhDataZero(canc.DataHora.date);
    // For most providers the presence of the group is enough; proBetha and proISSIntel also need a
    // real date.
    if ((Provedor != proBetha && Provedor != proISSIntel) || datado) {
      NFSe.Cancelada = snSim;
      NFSe.Status = srCancelado;
    }
  }
  // The replacement is looked for in the whole document, not inside the cancellation group just
  // read.
  Leitor.Grupo = Leitor.Documento();
  if (!Leitor.rExtrai(1, "NfseSubstituicao").empty()) NFSe.NfseSubstituidora = Texto("NfseSubstituidora");
  Leitor.Grupo = Leitor.Documento();
}

void TNFSeR::LerItemListaServico() {
  std::string digitos = fiscal::SomenteNumeros(Texto("ItemListaServico"));
  if (digitos.empty()) digitos = fiscal::SomenteNumeros(Texto("CodigoServico"));
  // For proMegaSoft this replaces whatever the two tags above gave, even when they had digits.
  if (Provedor == proMegaSoft) digitos = fiscal::SomenteNumeros(Texto("CodigoTributacaoMunicipio"));

  long long numero = 0;
  // Nine digits at most keep stoll within range; a longer or empty text leaves 0.
  if (!digitos.empty() && digitos.size() <= 9) numero = std::stoll(digitos);
  // A number below 100 is taken as a group without its item: 7 becomes 701, while 1401 stays as it
  // is. An empty text ends up as 1, padded below to "0001".
  if (numero < 100) numero = numero * 100 + 1;
  char quatro[24];
  std::snprintf(quatro, sizeof quatro, "%04lld", numero);
  const std::string q = quatro;
  const std::string grupo = q.substr(0, q.size() - 2), sub = q.substr(q.size() - 2);

  std::string item;
  // For 701 the forms are "701" for proAbaco, "0701" for proRJ and proSisPMJP, "7.01" for proBHISS
  // and ProTecnos, and "07.01" for the others.
  switch (Provedor) {
    case proAbaco: item = std::to_string(numero); break;
    case proRJ:
    case proSisPMJP: item = q; break;
    case proBHISS:
    case ProTecnos: item = std::to_string(std::stoll(grupo)) + "." + sub; break;
    default: item = grupo + "." + sub; break;
  }
  NFSe.Servico.ItemListaServico = item;
  // The key is taken from the formatted item, so changing a form above also changes what is looked
  // up.
  const std::string chave = fiscal::SomenteNumeros(item);
  NFSe.Servico.xItemListaServico = TabServicosExt ? ObterDescricaoServico(chave) : CodigoToDesc(chave);
}

}  // namespace nfse::legado
