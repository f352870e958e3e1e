/*
 * Issues, closes and reprints a sale's manifest by filling a fiscal component from database rows,
 * sending it to the authority and archiving the answer. The archive rows decide the path: a sale
 * without a manifest row is issued, one that has it can be closed, and a repeated request only
 * loads the stored XML and prints it. Both operations go through the same stages: sale lock,
 * certificate, environment, message built on the calling thread, network call on a worker, then
 * the record in a transaction. The component is shared state, so each operation clears it first,
 * and references into its lists hold only until the next clear.
 */
#include "sales/fiscal/MDFeVenda.h"

#include <optional>
#include <random>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/mdfe/MDFe.h"
#include "fiscal/mdfe/MDFeWebServices.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/BloqueioVenda.h"
#include "platform/ui/segundo_plano.h"

namespace vendas::fiscal {

using namespace ::fiscal;
namespace md = ::fiscal::mdfe;

namespace {

constexpr int kModelo = 58;
constexpr const char* kTitulo = "Mensagem do sistema";
// These two values are written into DocFiscal by arquiva, while SituacaoMDFeVenda repeats them as
// literals in its SQL. Changing one side alone would make an issued manifest look absent, or a
// closed one still open.
constexpr const char* kManifesto = "MDF-E";
constexpr const char* kEncerramento = "EVE-E";
constexpr const char* kSolucaoLeia =
    "Solução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou não seja tecnicamente "
    "possivel entre em contato com o suporte e informe a mensagem de erro completa.";
constexpr const char* kSolucaoSuporte = "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.";

void aviso(const std::string& texto, ui::Icon icone = ui::Icon::Exclamation) { ui::showMessage(texto, icone, kTitulo); }

void erroServico(const std::string& acao, const std::string& falha, const std::string& motivo, int cStat) {
  ui::showMessage("Ação: " + acao + "\r\rErro Excessão: " + falha + "\r\rErro Motivo Retorno: " + motivo +
                      "\r\rCodigo do Status: " + std::to_string(cStat) + "\r\r" + kSolucaoLeia,
                  ui::Icon::Error, kTitulo);
}

// A code of eight digits that the key rules accept.
int codigoAleatorio() {
  // One generator per thread, seeded on first use. The lower bound of 10000000 gives eight digits
  // without a leading zero, and the draw repeats until CodigoNumericoValido accepts the value.
  static thread_local std::mt19937 g{std::random_device{}()};
  int k = 0;
  do k = std::uniform_int_distribution<int>(10000000, 99999999)(g);
  while (!CodigoNumericoValido(k, 0, 8));
  return k;
}

// Removes the mask before converting, and yields 0 for text that is still not a number, so a blank
// column becomes 0 instead of an error.
int inteiro(const db::Field& v) {
  const std::string t = lib::RemoveMascara(v.asString());
  return static_cast<int>(rtl::StrToInt64Def(t, 0));
}

// Looks a stored enumerator name up by exact, case-sensitive comparison. An unknown or blank name
// returns `padrao`; the callers pass the field's present value there, so such a name leaves the
// field as it was.
template <class E>
E porNome(const std::string& nome, std::initializer_list<std::pair<const char*, E>> nomes, E padrao) {
  for (const auto& [n, v] : nomes)
    if (nome == n) return v;
  return padrao;
}

// Adds one archive row and opens no transaction of its own: the callers do, and they commit after
// it. The row is what SituacaoMDFeVenda later counts, so inserting it is what changes the state of
// the sale's manifest.
void arquiva(db::Connection& c, const std::string& documento, const std::string& numero, const std::string& tipo,
             const std::string& numFiscal, const std::string& xml, const rtl::Date& data, const std::string& total,
             const std::string& protocolo) {
  c.execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data, Total, "
            "Protocolo) VALUES (:pD, :pN, :pT, :pNF, :pX, :pData, :pV, :pP)",
            {{"pD", documento}, {"pN", numero}, {"pT", tipo}, {"pNF", numFiscal}, {"pX", xml},
             {"pData", rtl::toIsoText(data)}, {"pV", total}, {"pP", protocolo}});
}

}  // namespace

// Each comparison counts as 1 or 0, so the sums are numbers of rows: one MDF-E and one EVE-E row
// give M = 1 and E = 1, hence Encerrado; M = 1 and E = 0 give Transito.
SituacaoMDFe SituacaoMDFeVenda(db::Connection& c, const std::string& documento, const std::string& numero) {
  auto r = c.query(
      "SELECT SUM(DocFiscal = 'MDF-E') AS M, SUM(DocFiscal = 'EVE-E') AS E FROM tarquivofiscal WHERE DocOrigem = :pD "
      "AND NumOrigem = :pN",
      {{"pD", documento}, {"pN", numero}});
  // An aggregate without matching rows still returns one row, with null sums, which asInt(0) turns
  // into 0. M is tested first, so a closing row without a manifest row also counts as Nenhum.
  if (r.empty() || r[0]["M"].asInt(0) == 0) return SituacaoMDFe::Nenhum;
  return r[0]["E"].asInt(0) > 0 ? SituacaoMDFe::Encerrado : SituacaoMDFe::Transito;
}

// The inner joins need both a carrier on the sale and a vehicle on that carrier; if either is
// missing there is no row, the result is false and `v` is left untouched.
bool VeiculoDaVenda(db::Connection& c, const std::string& documento, const std::string& numero, VeiculoMDFe& v) {
  auto r = c.query(
      "SELECT v.Placa, v.EstadoVeiculo, v.Renavam, v.Tipo, v.Carroceria, v.Tara, v.CapKG, v.CapM3, v.CPFMotorista, "
      "v.NomeMotorista FROM tvenda s JOIN ttransp t ON t.Controle = s.Transportadora JOIN tveictransp v ON "
      "v.Transportadora = t.Controle WHERE s.Documento = :pD AND s.Numero = :pN ORDER BY v.Controle DESC LIMIT 1",
      {{"pD", documento}, {"pN", numero}});
  if (r.empty()) return false;
  const auto& l = r[0];
  v.placa = lib::RemoveMascara(l["Placa"].asString());
  v.uf = l["EstadoVeiculo"].asString();
  v.renavam = l["Renavam"].asString();
  v.tipo = l["Tipo"].asString();
  v.carroceria = l["Carroceria"].asString();
  v.tara = inteiro(l["Tara"]);
  v.capKG = inteiro(l["CapKG"]);
  v.capM3 = inteiro(l["CapM3"]);
  v.cpfMotorista = lib::RemoveMascara(l["CPFMotorista"].asString());
  v.nomeMotorista = l["NomeMotorista"].asString();
  return true;
}

// Expects a newly added manifest: the loading and unloading municipalities, the driver and the
// note are appended with New(), so a second call on the same object would duplicate them. The
// issuer comes from the company row, while the route, its municipalities and postcodes come from
// the note's issuer and recipient.
void MontaMDFeVenda(db::Connection& c, const TNFe& nfe, const VeiculoMDFe& v, md::TMDFe& m) {
  auto e = c.query("SELECT * FROM tempresa ORDER BY Controle LIMIT 1");
  if (e.empty()) throw std::runtime_error("Os dados da empresa não foram localizados.");
  const auto& emp = e[0];
  // Goes with the ve300 layout that EmiteMDFeVenda and ConfiguraAmbienteMDFe set on the component;
  // a change of layout has to touch all of these places.
  m.infMDFe.versao = 3.0;
  md::TIde& ide = m.Ide;
  ide.cUF = CodigoUFDaSigla(emp["Estado"].asString());
  ide.tpEmit = md::teTranspCargaPropria;
  ide.modelo = "58";
  ide.serie = 1;
  ide.modal = md::moRodoviario;
  ide.procEmi = peAplicativoContribuinte;
  ide.UFIni = nfe.Emit.EnderEmit.UF;
  ide.UFFim = nfe.Dest.EnderDest.UF;
  auto& carrega = ide.infMunCarrega.New();
  carrega.cMunCarrega = nfe.Emit.EnderEmit.cMun;
  carrega.xMunCarrega = nfe.Emit.EnderEmit.xMun;

  m.emit.CNPJCPF = lib::RemoveMascara(emp["CNPJ"].asString());
  m.emit.IE = lib::RemoveMascara(emp["IE"].asString());
  m.emit.xNome = emp["EmpresaRazaoSocial"].asString();
  m.emit.xFant = emp["Empresa"].asString();
  md::TenderEmit& end = m.emit.enderEmit;
  end.xLgr = emp["Rua"].asString();
  end.nro = emp["Numero"].asString();
  end.xCpl = emp["Complemento"].asString();
  end.xBairro = emp["Bairro"].asString();
  end.cMun = inteiro(emp["CodigoMunicipio"]);
  end.xMun = emp["Cidade"].asString();
  end.CEP = inteiro(emp["Cep"]);
  end.UF = emp["Estado"].asString();
  end.fone = lib::RemoveMascara(emp["Telefone"].asString());
  end.email = emp["Email"].asString();

  md::TveicTracao& t = m.rodo.veicTracao;
  t.placa = v.placa;
  t.RENAVAM = v.renavam;
  t.tara = v.tara;
  if (v.capKG) t.capKG = v.capKG;  // the registry's 0 is a capacity not filled in
  t.capM3 = v.capM3;
  t.tpRod = porNome<TpcteTipoRodado>(v.tipo,
                                     {{"trNaoAplicavel", trNaoAplicavel}, {"trTruck", trTruck}, {"trToco", trToco},
                                      {"trCavaloMecanico", trCavaloMecanico}, {"trVAN", trVAN},
                                      {"trUtilitario", trUtilitario}, {"trOutros", trOutros}},
                                     t.tpRod);
  t.tpCar = porNome<TpcteTipoCarroceria>(v.carroceria,
                                         {{"tcNaoAplicavel", tcNaoAplicavel}, {"tcAberta", tcAberta},
                                          {"tcFechada", tcFechada}, {"tcGraneleira", tcGraneleira},
                                          {"tcPortaContainer", tcPortaContainer}, {"tcSider", tcSider}},
                                         t.tpCar);
  t.UF = v.uf;
  auto& condutor = t.condutor.New();
  condutor.xNome = v.nomeMotorista;
  condutor.CPF = v.cpfMotorista;

  auto& descarga = m.infDoc.infMunDescarga.New();
  descarga.cMunDescarga = nfe.Dest.EnderDest.cMun;
  descarga.xMunDescarga = nfe.Dest.EnderDest.xMun;
  // The key in the note's protocol is preferred. Without it the key is taken from the note's ID,
  // whose \"NFe\" prefix is dropped by keeping only the digits, which leaves the 44 digits of the
  // key.
  descarga.infNFe.New().chNFe = nfe.procNFe.chNFe.empty() ? SomenteNumeros(nfe.infNFe.ID) : nfe.procNFe.chNFe;

  m.prodPred.infLocalCarrega.CEP = nfe.Emit.EnderEmit.CEP;
  m.prodPred.infLocalDescarrega.CEP = nfe.Dest.EnderDest.CEP;

  m.tot.qNFe = 1;
  // The cargo value is the note's total; EmiteMDFeVenda also writes it, with two decimals, as the
  // Total of the archive row.
  m.tot.vCarga = nfe.Total.ICMSTot.vNF;
  m.tot.cUnid = uTON;
  m.tot.qCarga = nfe.Transp.Vol.empty() ? rtl::Decimal() : nfe.Transp.Vol[0].pesoB;
  m.infAdic.infCpl.clear();
  m.infAdic.infAdFisco.clear();
}

void ConfiguraAmbienteMDFe(db::Connection& c, md::TRUDaMDFe& mdfe) {
  mdfe.Configuracoes().Geral().VersaoDF = md::ve300;
  auto cfg = c.query("SELECT Ambiente FROM tmdfe WHERE Controle = 1");
  if (cfg.empty()) throw std::runtime_error("A configuração do MDF-e não foi localizada.");
  // Only the exact text PRODUCAO selects production. A blank or differently written setting falls
  // to the homologation environment, where a manifest has no fiscal value.
  mdfe.Configuracoes().WebServices().Ambiente =
      cfg[0]["Ambiente"].asString() == "PRODUCAO" ? taProducao : taHomologacao;
}

// Returns Reimpressa when a stored manifest was loaded, Emitida once the record is committed, and
// Parada when it stops after a message or a declined question. Missing company data or settings
// are thrown to the caller instead, because those calls stand outside the try blocks.
Resultado EmiteMDFeVenda(db::Connection& c, md::TRUDaMDFe& mdfe, TRUDaNFe& nfe, const PedidoMDFe& p) {
  mdfe.Manifestos.Clear();
  mdfe.Configuracoes().Geral().VersaoDF = md::ve300;
  if (SituacaoMDFeVenda(c, p.documento, p.numero) != SituacaoMDFe::Nenhum) {
    // A sale that already has a manifest row never reaches the authority from here: the stored XML
    // is loaded and printed, without the lock or the certificate. The component keeps the manifest
    // loaded afterwards, unlike the issuing path, which clears it.
    const auto a = ArquivoFiscalVenda(c, p.documento, p.numero, kManifesto);
    if (!a) return aviso("O arquivo XML do MDF-e desta venda não foi localizado."), Resultado::Parada;
    mdfe.Manifestos.LoadFromString(a->xml);
    if (p.imprime) p.imprime(mdfe);
    return Resultado::Reimpressa;
  }
  if (!VendaLivre(c, p.numero)) return Resultado::Parada;
  if (p.perguntar &&
      !ui::confirm("Voce tem certeza que deseja Gerar o Manifesto de Documento Fiscal Eletronico (Modelo 58)?", kTitulo))
    return Resultado::Parada;
  // No other workstation alters, deletes or issues for the sale meanwhile.
  BloqueioVenda trava(c, p.numero);
  if (!trava.tomado()) return aviso("Esta venda esta sendo alterada por outro usuario."), Resultado::Parada;
  try {
    if (p.configuraCertificado) p.configuraCertificado(mdfe);
  } catch (const std::exception& e) {
    // An exception with an empty text stops the issue without a message box.
    if (*e.what()) aviso(e.what(), ui::Icon::Error);
    return Resultado::Parada;
  }

  // The manifest is built from the archived NF-e, not from the sale's rows, so its route, value
  // and key are those of the stored note.
  const auto nota = ArquivoFiscalVenda(c, p.documento, p.numero, "NF-E");
  if (!nota) return aviso("Esta venda não possui NF-e emitida: o MDF-e leva a NF-e da venda."), Resultado::Parada;
  nfe.NotasFiscais.Clear();
  nfe.NotasFiscais.LoadFromString(nota->xml);
  if (nfe.NotasFiscais.Count() == 0) return aviso("O arquivo XML da NF-e desta venda não pôde ser lido."), Resultado::Parada;
  VeiculoMDFe veiculo;
  if (!VeiculoDaVenda(c, p.documento, p.numero, veiculo))
    return aviso("A transportadora desta venda não possui veículo cadastrado."), Resultado::Parada;
  ConfiguraAmbienteMDFe(c, mdfe);
  auto cfg = c.query("SELECT Emissao FROM tmdfe WHERE Controle = 1");
  // Blank or non-numeric text becomes 0, and negative values are raised to 0 below, so both mean
  // teNormal. The setting is an offset from teNormal: 0 keeps it, 1 gives the enumerator right
  // after it.
  const auto emissao = rtl::StrToInt64Def(cfg.empty() ? "0" : cfg[0]["Emissao"].asString(), 0);

  // `item` and `m` refer to the entry inside the component's list and are used until the record is
  // written, so the list must not be cleared before then.
  md::Manifesto& item = mdfe.Manifestos.Add();
  md::TMDFe& m = item.MDFe();
  MontaMDFeVenda(c, nfe.NotasFiscais[0].NFe(), veiculo, m);
  // Read back from the component, so ConfiguraAmbienteMDFe has to run earlier; this keeps the
  // environment written in the manifest equal to the one the web services are called in.
  m.Ide.tpAmb = mdfe.Configuracoes().WebServices().Ambiente;
  m.Ide.tpEmis = static_cast<TfscTipoEmissao>(teNormal + std::max<std::int64_t>(0, emissao));
  m.Ide.verProc = p.verProc;
  // The number, code and moment drawn for the sale: a retry rebuilds the same key.
  const auto reservado = ReservaNumero(c, kModelo, p.documento, p.numero,
                                       p.codigoNumerico ? p.codigoNumerico : std::function<int()>(codigoAleatorio), p.agora);
  // These three fields must be set before GerarMDFe, which builds the manifest from them. A stop
  // from here on leaves the reservation open, as only the final transaction ends it.
  m.Ide.nMDF = reservado.numero;
  m.Ide.cMDF = reservado.codigo;
  m.Ide.dhEmi = reservado.emissao;
  try {
    mdfe.Manifestos.GerarMDFe();
  } catch (const std::exception& e) {
    ui::showError("gerar o MDF-e Venda", e.what());
    return Resultado::Parada;
  }

  // The authority answers on a worker thread, under the wait screen, while the screen
  // keeps repainting; what it answered is recorded here, on this thread's connection.
  // A manifest the authority already holds for this sale is recorded, not sent again.
  auto& consulta = mdfe.WebServices().Consulta;
  // An optional rather than a plain string, so that an exception with an empty text still counts
  // as a failure.
  std::optional<std::string> falhaConsulta;
  {
    // The inner block ends the wait screen before any error message is opened.
    auto espera = ui::openWait("Consultando MDF-e junto a SEFAZ aguarde...");
    try {
      ui::EmSegundoPlano([&mdfe] { mdfe.Consultar(); });
    } catch (const std::exception& e) {
      falhaConsulta = e.what();
    }
  }
  // When the query raises, it is unknown whether the authority already holds the manifest, so
  // nothing is sent. This differs from a query that returns normally without a confirmation, which
  // leads to the sending below.
  if (falhaConsulta) {
    erroServico("Tentativa de consulta de MDF-e Venda.", *falhaConsulta, consulta.xMotivo, consulta.cStat);
    return Resultado::Parada;
  }
  if (!item.Confirmado()) {
    auto& retorno = mdfe.WebServices().Enviar;
    std::string falha;
    {
      auto espera = ui::openWait("Enviando MDF-e para a SEFAZ aguarde...");
      try {
        ui::EmSegundoPlano([&mdfe] { mdfe.Enviar("1", true); });
      } catch (const std::exception& e) {
        // Unlike the query, an empty exception text is not taken as a failure by itself: the next
        // test looks at Confirmado and, if the manifest is not confirmed, builds the text from its
        // status and message.
        falha = e.what();
      }
    }
    // Only an authorising answer makes the manifest the sale's.
    if (falha.empty() && !item.Confirmado()) falha = std::to_string(item.cStat()) + " - " + item.Msg();
    if (!falha.empty()) {
      // The service's own reason and status come first; an empty reason or a status of 0 is
      // replaced by the manifest's, so the message shows the most specific answer there is.
      erroServico("Tentativa de emissão de MDF-e Venda.", falha, retorno.xMotivo.empty() ? item.Msg() : retorno.xMotivo,
                  retorno.cStat ? retorno.cStat : item.cStat());
      return Resultado::Parada;
    }
  }

  try {
    // The archive row and the end of the reservation are committed together. Separately, a failure
    // between them could leave an archived manifest with its number still reserved, or a spent
    // reservation without an archived manifest.
    db::Transaction t(c);
    arquiva(c, p.documento, p.numero, kManifesto, lib::CompletaZeros9(std::to_string(m.Ide.nMDF)), item.XMLOriginal(),
            m.Ide.dhEmi.date, m.tot.vCarga.plain(2), m.procMDFe.nProt);
    EncerraReservaNota(c, kModelo, p.documento, p.numero, m.Ide.nMDF);
    t.commit();
  } catch (const std::exception& e) {
    aviso(std::string("Ação: Tentativa de armazenar o arquivo XML do MDF-e Venda.\r\rErro: ") + e.what() + "\r\r" +
          kSolucaoSuporte);
    // Here the authority has already authorised the manifest and only the local record is missing.
    // The reservation was not committed as ended, so a new attempt finds the manifest by its query
    // and records it.
    return Resultado::Parada;
  }
  // Printing comes after the commit, so a failure in it cannot undo the record, and before the
  // clear, because the callback reads the component's manifests.
  if (p.imprime) p.imprime(mdfe);
  mdfe.Manifestos.Clear();
  return Resultado::Emitida;
}

// Adds the closing event to a manifest in transit. The stored manifest is fetched before the state
// is branched on, because the reprint needs it beside the event and the closing takes its key,
// protocol and municipality from it.
Resultado EncerraMDFeVenda(db::Connection& c, md::TRUDaMDFe& mdfe, const PedidoMDFe& p) {
  mdfe.Manifestos.Clear();
  // Empties the event batch left by earlier use of the component, so the event added below is the
  // one at index 0 when the answer is read.
  mdfe.EventoMDFe.Evento.Clear();
  mdfe.Configuracoes().Geral().VersaoDF = md::ve300;
  const SituacaoMDFe situacao = SituacaoMDFeVenda(c, p.documento, p.numero);
  if (situacao == SituacaoMDFe::Nenhum) return aviso("Esta venda não possui MDF-e emitido."), Resultado::Parada;
  const auto manifesto = ArquivoFiscalVenda(c, p.documento, p.numero, kManifesto);
  if (!manifesto) return aviso("O arquivo XML do MDF-e desta venda não foi localizado."), Resultado::Parada;
  if (situacao == SituacaoMDFe::Encerrado) {
    const auto evento = ArquivoFiscalVenda(c, p.documento, p.numero, kEncerramento);
    mdfe.Manifestos.LoadFromString(manifesto->xml);
    if (!evento || !mdfe.EventoMDFe.LerXMLFromString(evento->xml))
      return aviso("O arquivo XML do encerramento do MDF-e desta venda não foi localizado."), Resultado::Parada;
    if (p.imprime) p.imprime(mdfe);
    return Resultado::Reimpressa;
  }
  if (p.perguntar && !ui::confirm("Voce tem certeza que deseja Encerrar o Manifesto?", kTitulo)) return Resultado::Parada;
  BloqueioVenda trava(c, p.numero);
  if (!trava.tomado()) return aviso("Esta venda esta sendo alterada por outro usuario."), Resultado::Parada;
  try {
    if (p.configuraCertificado) p.configuraCertificado(mdfe);
  } catch (const std::exception& e) {
    if (*e.what()) aviso(e.what(), ui::Icon::Error);
    return Resultado::Parada;
  }
  ConfiguraAmbienteMDFe(c, mdfe);
  mdfe.Manifestos.LoadFromString(manifesto->xml);
  if (mdfe.Manifestos.Count() == 0) return aviso("O arquivo XML do MDF-e desta venda não pôde ser lido."), Resultado::Parada;
  const md::TMDFe& m = mdfe.Manifestos[0].MDFe();
  // The closing place is taken from the first unloading municipality, so a manifest without one is
  // refused before index 0 is read.
  if (m.infDoc.infMunDescarga.empty()) return aviso("O MDF-e desta venda não possui município de descarregamento."), Resultado::Parada;
  auto emp = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");

  md::TInfEvento& e = mdfe.EventoMDFe.Evento.New().InfEvento;
  e.chMDFe = SomenteNumeros(m.infMDFe.Id);
  // The company row gives the CNPJ; without that row, the issuer written in the manifest is used.
  e.CNPJCPF = emp.empty() ? m.emit.CNPJCPF : lib::RemoveMascara(emp[0]["CNPJ"].asString());
  e.dhEvento = p.agora;
  e.tpEvento = teEncerramento;
  e.nSeqEvento = 1;
  e.detEvento.nProt = m.procMDFe.nProt;
  // Only the date is kept; the time part is left empty.
  e.detEvento.dtEnc = rtl::DateTime{p.agora.date, {}};
  e.detEvento.cMun = m.infDoc.infMunDescarga[0].cMunDescarga;
  // The first two of the seven digits of a municipality code are its state: 3550308 / 100000 = 35.
  e.detEvento.cUF = e.detEvento.cMun / 100000;
  std::optional<std::string> falha;
  {
    auto espera = ui::openWait("Processando encerramento do MDF-e junto a SEFAZ aguarde...");
    try {
      ui::EmSegundoPlano([&mdfe] { mdfe.EnviarEvento(1); });
    } catch (const std::exception& ex) {
      falha = ex.what();
    }
  }
  if (falha) {
    const auto& env = mdfe.WebServices().EnvEvento;
    erroServico("Tentativa de encerramento de MDF-e Venda.", *falha, env.xMotivo, env.cStat);
    return Resultado::Parada;
  }
  const md::TRetInfEvento& ret = mdfe.EventoMDFe.Evento[0].RetInfEvento;
  try {
    db::Transaction t(c);
    // The event is archived under the manifest's own number and with a total of 0, as it carries
    // no value. Its date is the registration date in the answer, or the request's date when the
    // answer has none.
    arquiva(c, p.documento, p.numero, kEncerramento, lib::CompletaZeros9(std::to_string(m.Ide.nMDF)), ret.XML,
            ret.dhRegEvento.isNull() ? p.agora.date : ret.dhRegEvento.date, "0", ret.nProt);
    t.commit();
  } catch (const std::exception& ex) {
    aviso(std::string("Ação: Tentativa de armazenar o arquivo XML do encerramento MDF-e Venda.\r\rErro: ") + ex.what() +
          "\r\r" + kSolucaoSuporte);
    // Without the EVE-E row the sale still counts as in transit, so the next call takes the
    // closing path again and not the reprint.
    return Resultado::Parada;
  }
  if (p.imprime) p.imprime(mdfe);
  return Resultado::Emitida;
}

}  // namespace vendas::fiscal
