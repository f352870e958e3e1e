/*
 * Issues the NF-e or NFC-e of a sale and records it, holding on to one number for the sale across
 * failed attempts. EmiteNotaVenda leads: it reprints a note already recorded, locks the sale,
 * configures the component, builds the document or reloads the one sent before, queries the
 * authority, sends and records. What survives a failure is the sale's row in tnotareservada:
 * ReservaNumero draws it, GuardaDocumentoEnviado puts the signed XML in it before sending,
 * RenovaReservaNota clears it after a refusal and EncerraReservaNota deletes it with the final
 * record. Authority calls run on a worker thread while database work stays on the caller's.
 */
#include "sales/fiscal/EmissaoNota.h"

#include <optional>
#include <random>

#include "fiscal/lookups/RUDaIBPTax.h"
#include "lib/TabelaIBPTax.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/BloqueioVenda.h"
#include "sales/fiscal/ContingenciaNFCe.h"
#include "sales/fiscal/NotaVenda.h"

namespace vendas::fiscal {

using namespace ::fiscal;

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";
constexpr const char* kSolucaoIBPT =
    "Solução: Baixe do site do IBPT o arquivo TabelaIBPTax e cole no caminho indicado acima, caso não "
    "consiga ou não seja tecnicamente possivel entre em contato com o suporte e informe a mensagem de erro completa.";
constexpr const char* kSolucaoLeia =
    "Solução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou não seja tecnicamente "
    "possivel entre em contato com o suporte e informe a mensagem de erro completa.";

// The name is joined into SQL text, where a parameter cannot stand, so it must remain one of these
// literals. Any model other than 65 and 58 falls to tnfe.
const char* tabela(int modelo) { return modelo == 65 ? "tnfce" : modelo == 58 ? "tmdfe" : "tnfe"; }
const char* tipo(int modelo) { return modelo == 65 ? "NFC-E" : "NF-E"; }
const char* sigla(int modelo) { return modelo == 65 ? "NFC-e" : modelo == 58 ? "MDF-e" : "NF-e"; }

// Returns nothing, so callers write "return aviso(...), value;": the comma shows the message first
// and then yields the value.
void aviso(const std::string& texto, ui::Icon icone = ui::Icon::Exclamation) { ui::showMessage(texto, icone, kTitulo); }

// The range gives eight digits with no leading zero. Each thread seeds its own generator once, so
// calls on different threads share no state.
int codigoAleatorio() {
  static thread_local std::mt19937 g{std::random_device{}()};
  return std::uniform_int_distribution<int>(10000000, 99999999)(g);
}

// The first 44 characters from position 71 of a reason text (the key of a duplicate).
std::string chaveDoMotivo(const std::string& motivo) { return motivo.size() > 70 ? motivo.substr(70, 44) : std::string(); }

}  // namespace

// For an NFC-e the setting is an offset from teNormal: "0" gives teNormal and "8" the value eight
// places after it; text that is no number, or one outside 0 to 8, gives teNormal. For an NF-e only
// "0" and "1" are understood, and "1" picks the contingency service by the state's code.
TfscTipoEmissao FormaEmissaoNota(int modelo, const std::string& emissao, int ufCodigo, bool& altera) {
  altera = true;
  if (modelo == 65) {
    const auto e = rtl::StrToInt64Def(emissao, 0);
    if (e >= 0 && e <= 8) return static_cast<TfscTipoEmissao>(teNormal + e);
    return teNormal;
  }
  if (emissao == "0") return teNormal;
  if (emissao == "1") {
    // States listed here use teSVCRS and the others teSVCAN: code 41 is found and gives teSVCRS,
    // code 35 is not and gives teSVCAN.
    static const int rs[] = {13, 15, 21, 22, 23, 24, 26, 29, 32, 41, 50, 51, 52};
    for (int u : rs)
      if (u == ufCodigo) return teSVCRS;
    return teSVCAN;
  }
  // The value returned here is only a filler: with altera false the caller keeps the form already
  // set on the component.
  altera = false;
  return teNormal;
}

// Only looks at the lock and does not take it, so the answer can be outdated at once;
// EmiteNotaVenda takes the lock itself later on.
bool VendaLivre(db::Connection& c, const std::string& numero) {
  const std::string bloqueio = lib::ConsultaBloqueioDocumento(c, "Venda", numero);
  if (bloqueio == "A") return aviso("Esta venda esta sendo alterada por outro usuario."), false;
  if (bloqueio == "E") return aviso("Esta venda esta sendo excluida por outro usuario."), false;
  return true;
}

// Finds the tax table, fetching it through baixa if it is missing, and opens it in ibpt. False
// means that the message has been shown and ibpt is not ready for use.
bool AbreTabelaIBPT(db::Connection& c, const std::filesystem::path& pasta, const std::function<bool()>& baixa,
                    TRUDaIBPTax& ibpt) {
  auto nome = [&] { return lib::ArquivoTabelaIBPTax(c, pasta).string(); };
  std::string arquivo = nome();
  if (!std::filesystem::exists(arquivo)) {
    // The fetch may bring a newer version: the name is made again.
    if (baixa && baixa()) arquivo = nome();
    if (!std::filesystem::exists(arquivo)) {
      ui::showMessage("Ação: Tentativa de localizar o arquivo do IBPT.\r\rErro: não foi encontrado " + arquivo + "\r\r" +
                          kSolucaoIBPT,
                      ui::Icon::Error, kTitulo);
      return false;
    }
  }
  bool aberta = false;
  try {
    aberta = ibpt.AbrirTabela(arquivo);
  } catch (const std::exception&) {
    // An exception while opening counts the same as a false result, so both reach the removal and
    // the message below.
    aberta = false;
  }
  if (!aberta) {
    // The next attempt fetches it again.
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing before the message is shown.
    std::filesystem::remove(arquivo, ec);
    ui::showMessage("Ação: Tentativa de abrir o arquivo do IBPT.\r\rErro: não foi encontrado " + arquivo + "\r\r" +
                        kSolucaoIBPT,
                    ui::Icon::Error, kTitulo);
  }
  return aberta;
}

// Gives the sale its number, code and moment. A sale that already has a reservation gets the same
// three back, so a retry does not use up another number; after RenovaReservaNota the number stays
// while the code and the moment are drawn anew.
NumeroReservado ReservaNumero(db::Connection& c, int modelo, const std::string& documento, const std::string& numero,
                              const std::function<int()>& codigoNumerico, const rtl::DateTime& agora) {
  const std::string mod = std::to_string(modelo);
  db::Transaction t(c);
  // Locking the counter row makes reservations of one model queue up: a second workstation waits
  // here until this transaction ends, so two sales cannot compute the same next number. Without
  // the row there is nothing to lock on, hence the exception.
  auto contador = c.query(std::string("SELECT Numero FROM ") + tabela(modelo) + " WHERE Controle = 1 FOR UPDATE");
  if (contador.empty()) throw std::runtime_error(std::string("A configuração da ") + sigla(modelo) + " não foi localizada.");
  auto r = c.query(
      "SELECT Numero, CodigoNumerico, DataEmissao FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND "
      "NumOrigem = :pN",
      {{"pM", mod}, {"pD", documento}, {"pN", numero}});
  auto novoCodigo = [&](int numeroNota) {
    int codigo;
    // A codigoNumerico passed by the caller has to vary between calls: one that keeps returning
    // the note's number would not leave this loop.
    do codigo = codigoNumerico ? codigoNumerico() : codigoAleatorio();
    while (codigo == numeroNota);  // the code may not repeat the note's number
    return codigo;
  };
  // Milliseconds are dropped so that the moment is a whole second in both the document and the
  // row.
  const rtl::DateTime momento{agora.date, {agora.time.hour, agora.time.minute, agora.time.second, 0}};
  if (!r.empty()) {
    NumeroReservado n{static_cast<int>(r[0]["Numero"].asInt()), static_cast<int>(r[0]["CodigoNumerico"].asInt(0)),
                      r[0]["DataEmissao"].isNull() ? rtl::DateTime{} : rtl::parseIsoDateTime(r[0]["DataEmissao"].asString())};
    // A null DataEmissao is the mark left by RenovaReservaNota, not missing data.
    if (r[0]["DataEmissao"].isNull()) {
      // Renewed after a definite refusal: a new document under the same number.
      n.codigo = novoCodigo(n.numero);
      n.emissao = momento;
      c.execute("UPDATE tnotareservada SET CodigoNumerico = :pC, DataEmissao = :pData WHERE Modelo = :pM AND "
                "DocOrigem = :pD AND NumOrigem = :pN",
                {{"pC", n.codigo}, {"pData", rtl::toIsoText(n.emissao)}, {"pM", mod}, {"pD", documento}, {"pN", numero}});
    }
    // Committed even when nothing was changed, which also frees the counter row for the other
    // workstations.
    t.commit();
    return n;
  }
  // Numbers reserved but not yet recorded count too, because the counter rises only when a note is
  // closed. With the counter at 120 and open reservations 121 and 123, the larger is 123 and this
  // sale gets 124; looking at the counter alone would give 121 a second time.
  auto maior = c.query("SELECT MAX(Numero) AS M FROM tnotareservada WHERE Modelo = :pM", {{"pM", mod}});
  const std::int64_t ultimo = std::max<std::int64_t>(contador[0]["Numero"].asInt(0), maior[0]["M"].asInt(0));
  NumeroReservado n{static_cast<int>(ultimo + 1), 0, momento};
  n.codigo = novoCodigo(n.numero);
  c.execute("INSERT INTO tnotareservada (Modelo, DocOrigem, NumOrigem, Numero, CodigoNumerico, DataEmissao) "
            "VALUES (:pM, :pD, :pN, :pNum, :pC, :pData)",
            {{"pM", mod}, {"pD", documento}, {"pN", numero}, {"pNum", n.numero}, {"pC", n.codigo},
             {"pData", rtl::toIsoText(n.emissao)}});
  t.commit();
  return n;
}

// The sale's mark, the archived XML and the end of the reservation share one transaction, so a
// failure in any of them leaves the reservation and its stored XML for the retry.
void RegistraNotaVenda(db::Connection& c, int modelo, const std::string& documento, const std::string& numero, int nNF,
                       const std::string& natureza, const std::string& xml, const rtl::Date& data,
                       const std::string& vNF, const std::string& protocolo) {
  const std::string numFiscal = lib::CompletaZeros9(std::to_string(nNF));
  db::Transaction t(c);
  MarcaEArquivaDocumento(c, documento, numero, tipo(modelo), numFiscal, xml, rtl::toIsoText(data), vNF, natureza);
  // LAST_INSERT_ID() is the last key generated on this connection, so it relies on the archive row
  // being the latest insert made by MarcaEArquivaDocumento. No other insert may be put between the
  // two.
  if (!protocolo.empty())
    c.execute("UPDATE tarquivofiscal SET Protocolo = :pP WHERE Controle = LAST_INSERT_ID()", {{"pP", protocolo}});
  EncerraReservaNota(c, modelo, documento, numero, nNF);
  t.commit();
}

// A kind of its own keeps a denied note out of searches for "NF-E" or "NFC-E", so it is not
// reprinted or attached to an e-mail as an issued one.
const char* TipoDenegada(int modelo) { return modelo == 65 ? "NFC-D" : "NFE-D"; }

// Archives the denied note without touching the sale's fiscal columns. The number is used up all
// the same: closing the reservation moves the counter past it.
void RegistraNotaDenegada(db::Connection& c, int modelo, const std::string& documento, const std::string& numero,
                          int nNF, const std::string& xml, const rtl::Date& data, const std::string& vNF,
                          const std::string& motivo) {
  db::Transaction t(c);
  // Protocolo holds the reason of the denial here, cut to 255 bytes; EmiteNotaVenda shows it when
  // the sale is tried again.
  c.execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data, Total, "
            "Protocolo) VALUES (:pD, :pN, :pT, :pNF, :pX, :pData, :pV, :pP)",
            {{"pD", documento}, {"pN", numero}, {"pT", std::string(TipoDenegada(modelo))},
             {"pNF", lib::CompletaZeros9(std::to_string(nNF))}, {"pX", xml}, {"pData", rtl::toIsoText(data)},
             {"pV", vNF}, {"pP", motivo.substr(0, 255)}});
  EncerraReservaNota(c, modelo, documento, numero, nNF);
  t.commit();
}

// Both columns are cleared in one statement: the null date makes ReservaNumero draw a new code and
// moment, and the null XML keeps the refused document from being sent again. Numero is left alone.
void RenovaReservaNota(db::Connection& c, int modelo, const std::string& documento, const std::string& numero) {
  c.execute("UPDATE tnotareservada SET DataEmissao = NULL, XMLEnviado = NULL WHERE Modelo = :pM AND DocOrigem = :pD "
            "AND NumOrigem = :pN",
            {{"pM", std::to_string(modelo)}, {"pD", documento}, {"pN", numero}});
}

// Empty when the sale has no reservation, when the reservation was renewed, or when no signed
// document has been stored yet; in these cases the caller builds a new one.
std::string DocumentoEnviadoReserva(db::Connection& c, int modelo, const std::string& documento,
                                    const std::string& numero) {
  const auto r = c.query("SELECT XMLEnviado FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND "
                         "NumOrigem = :pN AND DataEmissao IS NOT NULL",
                         {{"pM", std::to_string(modelo)}, {"pD", documento}, {"pN", numero}});
  return r.empty() || r[0]["XMLEnviado"].isNull() ? std::string() : r[0]["XMLEnviado"].asString();
}

// Only updates, so the row from ReservaNumero must already exist; without it nothing would be
// stored.
void GuardaDocumentoEnviado(db::Connection& c, int modelo, const std::string& documento, const std::string& numero,
                            const std::string& xml) {
  c.execute("UPDATE tnotareservada SET XMLEnviado = :pX WHERE Modelo = :pM AND DocOrigem = :pD AND NumOrigem = :pN",
            {{"pX", xml}, {"pM", std::to_string(modelo)}, {"pD", documento}, {"pN", numero}});
}

// Opens no transaction of its own: both callers run it inside theirs, so that the number is closed
// together with the archive row.
void EncerraReservaNota(db::Connection& c, int modelo, const std::string& documento, const std::string& numero,
                        int nNF) {
  // GREATEST keeps the counter from going back when notes are recorded out of order: recording 124
  // raises a counter of 120 to 124 but leaves one of 130 as it is. COALESCE is needed because
  // GREATEST gives null when one argument is null.
  c.execute(std::string("UPDATE ") + tabela(modelo) +
                " SET Numero = GREATEST(COALESCE(Numero, 0), :pNum) WHERE Controle = 1",
            {{"pNum", nNF}});
  c.execute("DELETE FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND NumOrigem = :pN",
            {{"pM", std::to_string(modelo)}, {"pD", documento}, {"pN", numero}});
}

// Emitida also covers an NFC-e issued off-line and still pending, and Reimpressa a note that was
// already recorded. Parada is returned for every other end, including a denial that has just been
// stored.
Resultado EmiteNotaVenda(db::Connection& c, TRUDaNFe& nfe, const PedidoNota& p) {
  const bool nfce = p.modelo == 65;
  const std::string kind = tipo(p.modelo), nome = sigla(p.modelo);
  // True when services go on this note beside the products, either because the caller asks for it
  // or by the model's setting.
  const bool juntos = p.servicosComoItens ||
                     lib::RetornaConfiguracao(c, nfce ? "NFCePermiteServicosJunto" : "NFePermiteServicosJunto") == "SIM";
  if (!VendaLivre(c, p.numero)) return Resultado::Parada;
  // A sale with services alone passes only when the setting lets them go on the note; with
  // servicosComoItens a product is still required.
  if ((!juntos || p.servicosComoItens) && !lib::ExisteProduto(c, p.documento, p.numero))
    return aviso("Não existe nenhum produto lançado nesta venda."), Resultado::Parada;

  nfe.NotasFiscais.Clear();
  nfe.Configuracoes().Geral().setModeloDF(nfce ? moNFCe : moNFe);
  nfe.Configuracoes().Geral().VersaoDF = ve400;
  if (nfce) nfe.Configuracoes().Geral().VersaoQRCode = veqr200;

  // A sale whose note was denied keeps it: its number is never sent again.
  auto denegada = [&]() {
    auto d = c.query("SELECT NumFiscal, Protocolo FROM tarquivofiscal WHERE DocOrigem = :pD AND NumOrigem = :pN AND "
                     "DocFiscal = :pT ORDER BY Controle DESC LIMIT 1",
                     {{"pD", p.documento}, {"pN", p.numero}, {"pT", std::string(TipoDenegada(p.modelo))}});
    if (d.empty()) return false;
    aviso("A " + nome + " " + d[0]["NumFiscal"].asString() + " desta venda foi denegada pela SEFAZ: " +
              d[0]["Protocolo"].asString(),
          ui::Icon::Error);
    return true;
  };
  // A sale that has the note reprints it: nothing when it has none, else the outcome.
  auto reimpressao = [&]() -> std::optional<Resultado> {
    // Reads the sale from the database at each call, which is what makes the second call, under
    // the lock, worth something.
    auto venda = c.query("SELECT DocFiscal, NumFiscal FROM tvenda WHERE Documento = :pD AND Numero = :pN",
                         {{"pD", p.documento}, {"pN", p.numero}});
    if (venda.empty()) return aviso("Venda não localizada."), Resultado::Parada;
    // An empty optional is the only answer that lets the issue go on; anything else is returned by
    // the caller at once.
    if (!TemDocumento(venda[0]["DocFiscal"].asString(), venda[0]["NumFiscal"].asString(), kind)) return std::nullopt;
    const auto a = ArquivoFiscalVenda(c, p.documento, p.numero, kind);
    if (!a) return aviso("O arquivo XML da " + nome + " desta venda não foi localizado."), Resultado::Parada;
    nfe.NotasFiscais.Clear();
    nfe.NotasFiscais.LoadFromString(a->xml);
    if (p.imprime) p.imprime(nfe);
    return Resultado::Reimpressa;
  };
  // Comes before the tax table, the question and the certificate, because a reprint needs none of
  // them.
  if (const auto r = reimpressao()) return *r;
  if (denegada()) return Resultado::Parada;

  ::fiscal::TRUDaIBPTax ibpt;
  if (!AbreTabelaIBPT(c, p.pastaInstalacao, p.baixaIBPT, ibpt)) return Resultado::Parada;

  if (p.perguntar &&
      !ui::confirm(nfce && p.servicosComoItens
                       ? "Voce tem certeza que deseja Gerar a Nota Fiscal do Conumidor Eletronica (Modelo 65)?"
                   : nfce ? "Voce tem certeza que deseja Gerar a Nota Fiscal do Consumidor Eletronica (Modelo 65)?"
                        : "Voce tem certeza que deseja Gerar a Nota Fiscal Eletronica (Modelo 55)?",
                   kTitulo))
    return Resultado::Parada;

  // No other workstation alters, deletes or issues for the sale meanwhile.
  BloqueioVenda trava(c, p.numero);
  // The lock belongs to this local object, so it covers everything down to the return, including
  // the query, the send and the record.
  if (!trava.tomado()) return aviso("Esta venda esta sendo alterada por outro usuario."), Resultado::Parada;
  // Another workstation may have issued and recorded the sale's note between the first
  // look and the lock: the note is the one recorded, never a second.
  if (const auto r = reimpressao()) return *r;

  try {
    if (p.configuraCertificado) p.configuraCertificado(nfe);
  } catch (const std::exception& e) {
    // A callback that throws with an empty text stops the issue without a message from here.
    if (*e.what()) aviso(e.what(), ui::Icon::Error);
    return Resultado::Parada;
  }

  auto cfg = c.query(std::string("SELECT * FROM ") + tabela(p.modelo) + " ORDER BY Controle LIMIT 1");
  if (cfg.empty()) return aviso("A configuração da " + nome + " não foi localizada.", ui::Icon::Error), Resultado::Parada;
  // Only the exact text PRODUCAO selects production; an empty or misspelt setting goes to the test
  // environment.
  const TfscTipoAmbiente amb = cfg[0]["Ambiente"].asString() == "PRODUCAO" ? taProducao : taHomologacao;
  nfe.Configuracoes().WebServices().Ambiente = amb;
  if (nfce) {
    nfe.Configuracoes().Geral().setIdCSC(cfg[0]["IdCSC"].asString());
    const std::string csc = cfg[0]["CSC"].asString();
    if (secrets::isSealed(csc)) {
      // If the sealed CSC cannot be opened the issue stops, so the sealed text is not used as if
      // it were the code itself.
      const auto aberto = secrets::open(csc);
      if (!aberto) return aviso(secrets::missingKeyMessage(), ui::Icon::Error), Resultado::Parada;
      nfe.Configuracoes().Geral().setCSC(*aberto);
    } else {
      nfe.Configuracoes().Geral().setCSC(csc);
    }
  }
  bool altera = false;
  const TfscTipoEmissao forma =
      FormaEmissaoNota(p.modelo, cfg[0]["Emissao"].asString(), nfe.Configuracoes().WebServices().UFCodigo(), altera);
  // The form stays set on the component after this call. When altera is false the one already
  // there is used, and d.tpEmis below reads that same value.
  if (altera) nfe.Configuracoes().Geral().FormaEmissao = forma;
  auto nat = c.query("SELECT Controle, NaturezaOperacao FROM tnaturezaoperacao WHERE Padrao = 'S' ORDER BY Controle LIMIT 1");

  DadosNota d;
  d.modelo = p.modelo;
  d.servicosJuntos = juntos;
  d.tpEmis = altera ? forma : nfe.Configuracoes().Geral().FormaEmissao;
  d.tpAmb = amb;
  // The note's moment and offset are the company's state's (the component's state table),
  // whatever the machine's zone, unless the installation set a zone of its own.
  // (for this issue only: the component may issue other documents after it).
  auto& fuso = nfe.Configuracoes().WebServices().TimeZoneConf;
  // The destructor puts the former mode back on every way out of the function, early returns and
  // exceptions included. The mode is read into it before the change below.
  struct ModoDoFuso {
    TTimeZoneConf& conf;
    TTimeZoneModoDeteccao antes;
    ~ModoDoFuso() { conf.setModoDeteccao(antes); }
  } restaura{fuso, fuso.ModoDeteccao()};
  if (fuso.ModoDeteccao() == tzSistema) fuso.setModoDeteccao(tzPCN);
  // A moment given by the caller wins, then the component's own clock, then the time of the
  // configured zone, which is why the zone's mode is settled first.
  const rtl::DateTime agora = p.agora ? *p.agora : nfe.Relogio ? nfe.Relogio() : DataHoraAtualFusoConfigurado(nfe);
  d.agora = agora;
  d.naturezaOperacao = nat.empty() ? std::string() : nat[0]["NaturezaOperacao"].asString();
  d.verProc = p.verProc;
  d.tipoSistema = lib::RetornaConfiguracao(c, "ModoOperacaoPadraoVorlenTipoSistema");
  if (d.tipoSistema.empty()) d.tipoSistema = "0";
  d.aliquotaPIS = AliquotaPIS(c);
  d.aliquotaCOFINS = AliquotaCOFINS(c);
  d.respTec = ResponsavelTecnicoInstalacao(c);
  // Only the address is kept, so ibpt must outlive d; both are locals of this function and ibpt is
  // declared first.
  d.ibpt = &ibpt;

  // Points into the component's list, so clearing that list invalidates it; emiteOffLine sets it
  // again after reloading.
  NotaFiscal* nota = nullptr;
  // A document that went out without a known outcome is the one the authority may hold:
  // the retry sends and records it as it went, never one built again.
  if (const std::string enviado = DocumentoEnviadoReserva(c, p.modelo, p.documento, p.numero); !enviado.empty()) {
    try {
      nfe.NotasFiscais.LoadFromString(enviado);
      nota = &nfe.NotasFiscais[0];
      // The reloaded document is validated but not signed or numbered again, so it stays the one
      // stored in the reservation.
      nfe.NotasFiscais.Validar();
    } catch (const std::exception& e) {
      ui::showError(std::string("gerar a ") + nome + " Venda", e.what());
      return Resultado::Parada;
    }
  } else {
    nota = &nfe.NotasFiscais.Add();
    try {
      // The record checks first: a sale they stop holds no number.
      MontaNotaVenda(c, p.documento, p.numero, d, nota->NFe());
      // The flag is true when the sale has services that this note leaves out, so that
      // PagamentosNota can take them into account.
      PagamentosNota(c, p.documento, p.numero, lib::ExisteServico(c, p.documento, p.numero) && !juntos, nota->NFe());
    } catch (const ParadaEmissao& e) {
      ui::showMessage(e.what(), e.icone, e.titulo);
      return Resultado::Parada;
    }
    // The number, code and moment drawn for the sale (a retry's own).
    const auto reservado = ReservaNumero(c, p.modelo, p.documento, p.numero, p.codigoNumerico, agora);
    TIde& ide = nota->NFe().Ide;
    ide.nNF = reservado.numero;
    ide.cNF = reservado.codigo;
    // Replaces the moment used while building the note. If the number was reserved at 10:00 and a
    // failed signature led to a retry at 10:20, the note is dated 10:00, as in the reservation.
    ide.dEmi = ide.dSaiEnt = ide.hSaiEnt = reservado.emissao;
    // A contingency moment is changed only where the note has one, and then equals the moment of
    // issue.
    if (!ide.dhCont.isNull()) ide.dhCont = reservado.emissao;
    auto& iss = nota->NFe().Total.ISSQNtot;
    if (!iss.dCompet.isNull()) iss.dCompet = rtl::DateTime{reservado.emissao.date, {}};

    try {
      nfe.NotasFiscais.Assinar();
      nfe.NotasFiscais.Validar();
      nfe.NotasFiscais.GerarNFe();
      // Stored before the first contact with the authority: if the program ends during the send,
      // the retry finds this same document. If storing fails, nothing is sent.
      GuardaDocumentoEnviado(c, p.modelo, p.documento, p.numero, nota->XMLAssinado());
    } catch (const std::exception& e) {
      ui::showError(std::string("gerar a ") + nome + " Venda", e.what());
      return Resultado::Parada;
    }
  }

  const TNFe& n = nota->NFe();
  // The note recorded as the sale's (an off-line one marked pending), printed, the
  // e-mail offered; after an authorised NFC-e, the ones left pending are sent.
  auto registra = [&](const std::string& xml, const std::string& protocolo) {
    try {
      // Read through nota and not n: on the off-line path the list was cleared and reloaded, so n
      // would refer to a note that no longer exists.
      const TNFe& m = nota->NFe();
      RegistraNotaVenda(c, p.modelo, p.documento, p.numero, m.Ide.nNF,
                        nat.empty() ? std::string() : nat[0]["Controle"].asString(), xml, m.Ide.dEmi.date,
                        m.Total.ICMSTot.vNF.plain(2), protocolo);
    } catch (const std::exception& e) {
      // The note is out but not recorded. Since the reservation is closed only in the transaction
      // that failed, a new attempt loads the stored document and asks the authority about it
      // before any send.
      aviso(std::string(nfce ? "Nota Fiscal de Consumidor Eletronica" : "Nota Fiscal Eletronica") +
            " emitida com sucesso, porem não foi possivel armazenar o numero desta nota no sistema, informe este erro "
            "ao suporte imediatamente pois a partir de agora o sistema esta bloqueado para emitir novas "
            "NF-Eletronica.\r\rErro: " +
            e.what());
      return Resultado::Parada;
    }
    // Printing has to come before the Clear below, as it works on the loaded note.
    if (p.imprime) p.imprime(nfe);
    nfe.NotasFiscais.Clear();
    // An empty protocolo means that the authority has just authorised this note, so it is
    // answering and the pending ones can be tried. That call reuses and empties the component's
    // list.
    if (nfce && protocolo.empty()) TransmiteNFCeContingencia(c, nfe);
    // The question only where the e-mail of the sale's documents is there to answer it.
    if (p.enviaEmail &&
        ui::confirm(nfce ? "Deseja enviar a NFC-Eletronica por e-mail?" : "Deseja enviar a NF-Eletronica por e-mail?",
                    kTitulo))
      p.enviaEmail();
    return Resultado::Emitida;
  };
  // An NFC-e set for off-line contingency, when the authority does not answer, is issued
  // as signed: no authority checks it now, so the component's own rules stand in for its,
  // on the document as it stands signed (712: the company's state admits no off-line
  // contingency).
  const bool offLine = nfce && n.Ide.tpEmis == teOffLine;
  auto emiteOffLine = [&]() {
    // Copied before Clear, which destroys the note that holds the text.
    const std::string assinado = nota->XMLAssinado();
    try {
      nfe.NotasFiscais.Clear();
      nfe.NotasFiscais.LoadFromString(assinado);
      nota = &nfe.NotasFiscais[0];
    } catch (const std::exception& e) {
      ui::showError(std::string("gerar a ") + nome + " Venda", e.what());
      return Resultado::Parada;
    }
    if (!nota->ValidarRegrasdeNegocios()) {
      ui::showMessage("Ação: Tentativa de emissão de NFC-e Venda em contingência off-line.\r\rErro: " +
                          nota->ErroRegrasdeNegocios() + "\r\r" + kSolucaoLeia,
                      ui::Icon::Error, kTitulo);
      return Resultado::Parada;
    }
    return registra(assinado, kPendenteAutorizacao);
  };

  // The authority answers on a worker thread, under the wait screen, while the screen
  // keeps repainting; what it answered is recorded here, on this thread's connection.
  // A note the authority already holds for this sale is recorded, not sent again.
  auto& consulta = nfe.WebServices().Consulta;
  // The failure is carried out of the block so that the wait object is gone before any message is
  // shown.
  std::optional<std::string> falhaConsulta;
  {
    auto espera = ui::openWait("Consultando " + nome + " junto a SEFAZ aguarde...");
    try {
      ui::EmSegundoPlano([&nfe] { nfe.Consultar(); });
    } catch (const std::exception& e) {
      falhaConsulta = e.what();
    }
  }
  // A status of 0 means that no answer came. With any other status the authority did reply, so
  // even an off-line NFC-e takes the error path below.
  if (falhaConsulta && offLine && consulta.cStat == 0) return emiteOffLine();
  if (falhaConsulta) {
    ui::showMessage("Ação: Tentativa de consulta de " + nome + " Venda.\r\rErro Excessão: " + *falhaConsulta +
                        "\r\rErro Motivo Retorno: " + consulta.xMotivo + "\r\rCodigo do Status: " +
                        std::to_string(consulta.cStat) + "\r\r" + kSolucaoLeia,
                    ui::Icon::Error, kTitulo);
    // For a reason longer than 70 characters this copies up to 44 characters from the 71st on; a
    // shorter one gives an empty text.
    if (p.copia) p.copia(chaveDoMotivo(consulta.xMotivo));
    return Resultado::Parada;
  }
  // A denial (in the query's answer or the send's) is the number's outcome: stored,
  // never sent again.
  auto registraDenegacao = [&](int cStat, const std::string& motivo) {
    const std::string razao = std::to_string(cStat) + " - " + motivo;
    try {
      // The XML as processed is preferred and the signed one stands in when there is none. If
      // storing fails, the reservation stays and the next attempt queries the note again.
      RegistraNotaDenegada(c, p.modelo, p.documento, p.numero, n.Ide.nNF,
                           nota->XMLOriginal().empty() ? nota->XMLAssinado() : nota->XMLOriginal(), n.Ide.dEmi.date,
                           n.Total.ICMSTot.vNF.plain(2), razao);
    } catch (const std::exception& e) {
      ui::showError(std::string("armazenar a ") + nome + " denegada", e.what());
      return Resultado::Parada;
    }
    aviso("A " + nome + " " + lib::CompletaZeros9(std::to_string(n.Ide.nNF)) + " desta venda foi denegada pela SEFAZ: " +
              razao,
          ui::Icon::Error);
    return Resultado::Parada;
  };
  // Tested after the query and again after the send, each time before the refusal handling, so a
  // denied number does not reach RenovaReservaNota and get used again.
  auto denegacao = [](int cStat) { return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303 || cStat == 205; };
  if (denegacao(nota->cStat())) return registraDenegacao(nota->cStat(), nota->Msg());
  // Both sides go through RemoveMascara, so a difference in punctuation alone does not count as
  // another recipient.
  const bool mesmoDestinatario = lib::RemoveMascara(n.Dest.CNPJCPF) == lib::RemoveMascara(p.cpfCnpjLista);
  // An authorised note is taken as this sale's only if the recipient matches and, for an NF-e, its
  // invoice number is the sale's number. Otherwise the code goes on to the send.
  const bool jaAutorizada =
      nota->Confirmada() && mesmoDestinatario && (nfce || n.Cobr.Fat.nFat == p.numero);
  if (!jaAutorizada) {
    // An NFC-e gets its result in the answer to the send, an NF-e in the later receipt query, so
    // status and reason are read from different services.
    auto& retorno = nfce ? static_cast<TNFeWebService&>(nfe.WebServices().Enviar)
                         : static_cast<TNFeWebService&>(nfe.WebServices().Retorno);
    std::string falha;
    {
      // The send and, for an NF-e, its receipt queries with their waits.
      auto espera = ui::openWait("Enviando " + nome + " para a SEFAZ aguarde...");
      try {
        ui::EmSegundoPlano([&nfe, nfce] { nfe.Enviar("1", false, nfce, false); });
      } catch (const std::exception& e) {
        falha = e.what();
      }
    }
    // Only an authorising answer makes the note the sale's.
    if (falha.empty() && !nota->Confirmada()) falha = std::to_string(nota->cStat()) + " - " + nota->Msg();
    // Comes before the off-line and refusal branches, since a denial also leaves falha filled.
    if (denegacao(nota->cStat())) return registraDenegacao(nota->cStat(), nota->Msg());
    // Off-line issue requires that neither the note nor the service has a status. If either has
    // one, the authority did answer and its result is shown instead.
    if (!falha.empty() && offLine && nota->cStat() == 0 && retorno.cStat == 0) return emiteOffLine();
    if (!falha.empty()) {
      // A definite refusal (the note answered and not accepted; not a duplicate, whose
      // number stands elsewhere): the retry is a new document under the same number.
      // Without an answer the outcome is unknown and the reserved document stands.
      const int recusa = nota->cStat();
      // A status of 215, for instance, renews the reservation, so the next attempt builds a new
      // document. With 0, 204 or 539 the row and its stored XML stay, and the next attempt starts
      // from the same document.
      if (recusa > 0 && recusa != 204 && recusa != 539 && !nota->Processada())
        RenovaReservaNota(c, p.modelo, p.documento, p.numero);
      // The service's own reason and status come first; the note's are used when the service left
      // them empty or 0.
      const std::string motivo = retorno.xMotivo.empty() ? nota->Msg() : retorno.xMotivo;
      const int cStat = retorno.cStat ? retorno.cStat : nota->cStat();
      ui::showMessage("Ação: Tentativa de emissão de " + nome + " Venda.\r\rErro Excessão: " + falha +
                          "\r\rErro Motivo Retorno: " + motivo + "\r\rCodigo do Status: " + std::to_string(cStat) +
                          "\r\r" + kSolucaoLeia,
                      ui::Icon::Error, kTitulo);
      if (p.copia) p.copia(chaveDoMotivo(motivo));
      return Resultado::Parada;
    }
  }

  // Reached by a note just authorised or already held by the authority. The empty protocol
  // archives it without the pending mark.
  return registra(nota->XMLOriginal(), {});
}

}  // namespace vendas::fiscal
