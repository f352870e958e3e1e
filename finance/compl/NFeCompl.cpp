/*
 * Carries the electronic invoice (NF-e, model 55) of a complementary note through its life:
 * building, authorising, recording, cancelling, importing and exporting. In an emission,
 * EmiteNFeCompl locks the note, reserves its fiscal number, has MontaNotaCompl fill the document,
 * signs it, asks the authority about it, sends it if needed, and stores the answer through
 * RegistraNFeCompl. Missing or wrong data found while building travels as a ParadaEmissao
 * exception, which EmiteNFeCompl shows to the user. The note is known everywhere by 'CPT' and its
 * number, and tcompl, tcreditor and tarquivofiscal have to agree on its fiscal number, so they
 * change together in one transaction.
 */
#include "finance/compl/NFeCompl.h"

#include <fstream>
#include <set>

#include "finance/compl/Complementar.h"
#include "finance/compras/NFeCompra.h"
#include "fiscal/lookups/RUDaIBPTax.h"
#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/util/TextoFiscal.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoImpostos.h"
#include "platform/ui/messages.h"
#include "registry/suppliers/FornecedorNFe.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/CancelamentoVenda.h"
#include "sales/fiscal/EmissaoNota.h"
#include "sales/fiscal/ExportacaoXML.h"
#include "sales/fiscal/NotaVenda.h"
#include "platform/ui/segundo_plano.h"

namespace complementar {

using namespace ::fiscal;
using rtl::Decimal;
using vendas::fiscal::ParadaEmissao;

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";
constexpr const char* kInfo = "Informação do Sistema";
constexpr const char* kSolucaoLeia =
    "Solução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou não seja tecnicamente "
    "possivel entre em contato com o suporte e informe a mensagem de erro completa.";

std::string apara(const std::string& s) { return rtl::Trim(s); }
// The mask goes before the parsing, so a postal code kept as 12345-678 becomes 12345678. Text that
// is still not a number gives 0 instead of an exception.
int inteiro(const std::string& s) { return static_cast<int>(rtl::StrToInt64Def(lib::RemoveMascara(s), 0)); }
// Null counts as zero, so amounts never filled in can go straight into the sums.
Decimal dec(const db::Field& f) { return f.isNull() ? Decimal() : f.asDecimal(); }

// Returns nothing, which is why callers write it on the left of a comma in a return statement: the
// message is shown first, then the value after the comma is returned.
void aviso(const std::string& texto, ui::Icon icone = ui::Icon::Exclamation) { ui::showMessage(texto, icone, kTitulo); }

// Cuts 44 characters, the length of an NF-e access key, starting after the first 70 of the
// authority's reason. It goes by position, not by content: a reason of 70 characters or fewer
// gives nothing, and one of 80 gives its last 10.
std::string chaveDoMotivo(const std::string& motivo) { return motivo.size() > 70 ? motivo.substr(70, 44) : std::string(); }

// CRT by the first two characters of the company's regime.
std::optional<TfscCRT> crtDe(const std::string& regime) {
  // substr accepts a shorter or empty regime, which then matches no code. MontaNotaCompl leaves
  // the emitter's CRT untouched in that case.
  const std::string r = regime.substr(0, 2);
  if (r == "01") return crtSimplesNacional;
  if (r == "02") return crtSimplesExcessoReceita;
  if (r == "03") return crtRegimeNormal;
  return std::nullopt;
}

// Serves both the company and the supplier row. Their tables share every column name used here
// except the street's, "Rua" in one and "Endereco" in the other, so the caller passes that one.
void endereco(TEndereco& e, const db::Row& r, const char* rua) {
  e.fone = lib::RemoveMascara(r["Telefone"].asString());
  e.CEP = inteiro(r["Cep"].asString());
  e.xLgr = r[rua].asString();
  e.nro = r["Numero"].asString();
  e.xCpl = r["Complemento"].asString();
  e.xBairro = r["Bairro"].asString();
  e.cMun = inteiro(r["CodigoMunicipio"].asString());
  e.xMun = r["Cidade"].asString();
  e.UF = r["Estado"].asString();
  e.cPais = 1058;
  e.xPais = "BRASIL";
}

// Fills the delivery place in the same way as `endereco`, but without phone, postal code or
// country.
void local(TLocal& l, const db::Row& r, const char* rua) {
  l.xLgr = r[rua].asString();
  l.nro = r["Numero"].asString();
  l.xCpl = r["Complemento"].asString();
  l.xBairro = r["Bairro"].asString();
  l.cMun = inteiro(r["CodigoMunicipio"].asString());
  l.xMun = r["Cidade"].asString();
  l.UF = r["Estado"].asString();
}

// A box that returns no value counts as accepting the default, and an emptied one as zero. The
// display format is tried first, then the plain one; text that neither accepts stops the emission
// through ParadaEmissao.
Decimal numeroDigitado(const std::string& titulo, const std::string& padrao) {
  const auto r = ui::inputBox(titulo, titulo, padrao);
  const std::string s = apara(r.value_or(padrao));
  if (s.empty()) return {};
  auto v = Decimal::parseDisplay(s);
  if (!v) v = Decimal::parsePlain(s);
  if (!v) throw ParadaEmissao("'" + s + "' não é um valor numérico válido.");
  return *v;
}

// The authorised document on disk before its database record, so that an interrupted
// record loses nothing: written under a temporary name and renamed, the file of the key
// is whole or absent. Empty, or why it could not be written.
std::string gravaAutorizada(NotaFiscal& nota) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path destino = nota.CalcularNomeArquivoCompleto();
  // A failure here is not tested on its own. It shows up below, when the stream cannot be opened
  // and the flush reports the error.
  fs::create_directories(destino.parent_path(), ec);
  fs::path temporario = destino;
  temporario += ".tmp";
  {
    // The enclosing braces close the stream before the rename, since Windows normally refuses to
    // rename a file that is still open.
    std::ofstream f(temporario, std::ios::binary | std::ios::trunc);
    f << nota.XMLOriginal();
    if (!f.flush()) return "Não foi possivel gravar " + temporario.string() + ".";
  }
  fs::rename(temporario, destino, ec);
  if (ec) {
    fs::remove(temporario, ec);
    return "Não foi possivel gravar " + destino.string() + ".";
  }
  return {};
}

// The cancellation event with its answer (procEventoNFe), kept beside the cancelled
// document in the record's transaction: under "CAN" and the number of the note's newest
// tarquivofiscalcanc row. The event just registered, or, for a note the authority already
// held as cancelled, the cancellation its status query returned.
void guardaEventoCancelamento(db::Connection& c, TRUDaNFe& nfe, const std::string& numero, const rtl::Date& hoje) {
  const std::string proc = vendas::fiscal::ProcEventoCancelamento(nfe);
  // No event to keep is not an error: the function simply returns and the cancellation goes on.
  // The same holds when no cancellation row is found below.
  if (proc.empty()) return;
  const auto canc = c.query("SELECT Controle, NumFiscal FROM tarquivofiscalcanc WHERE DocOrigem = 'CPT' AND NumOrigem = "
                            ":pN AND DocFiscal = 'NF-E' ORDER BY Controle DESC LIMIT 1",
                            {{"pN", numero}});
  if (canc.empty()) return;
  c.execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) VALUES "
            "('CAN', :pNO, 'NF-E', :pNF, :pX, :pD)",
            {{"pNO", lib::CompletaZeros6(canc[0]["Controle"].asString())},
             {"pNF", canc[0]["NumFiscal"].asString()},
             {"pX", proc},
             {"pD", hoje}});
}

}  // namespace

// Fills `n` from the note, the company, the supplier and the items, and throws ParadaEmissao at
// the first datum that is missing or invalid. It writes nothing to the database, but may open
// input boxes for values the records do not hold. Items and references are appended, so `n` has to
// arrive empty, as EmiteNFeCompl passes it.
void MontaNotaCompl(db::Connection& c, const std::string& numero, const DadosNFeCompl& d, TNFe& n) {
  const std::string acao = "Ação: Tentativa de emissão de NF-e Complementar.\r\r";
  const auto notas = c.query("SELECT * FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN", {{"pN", numero}});
  if (notas.empty()) throw ParadaEmissao("O Registro que voce selecionou não existe no Banco de Dados.");
  const db::Row& v = notas[0];
  const auto empresas = c.query("SELECT * FROM tempresa ORDER BY Controle LIMIT 1");
  if (empresas.empty()) throw ParadaEmissao("Cadastro da empresa não localizado.");
  const db::Row& emp = empresas[0];
  // May be empty. The purpose then stays blank and matches no branch of the chain below, so a note
  // without a known nature of operation stops there.
  const auto nat = LeNatureza(c, v["NaturezaOperacao"].asInt());

  // Identification.
  TIde& ide = n.Ide;
  ide.cUF = StrToCodigoUF(emp["Estado"].asString());
  // The numeric code, the number and the emission month are part of the access key. They come from
  // the reservation through `d`; generating any of them here would give a retry another key and
  // hide an earlier authorisation from the status query.
  ide.cNF = d.cNF;
  ide.natOp = nat ? nat->nome : std::string();
  ide.modelo = 55;
  ide.serie = 1;
  ide.nNF = d.nNF;
  ide.dEmi = ide.dSaiEnt = d.agora;
  ide.tpNF = v["Tipo"].asString() == "ENTRADA" ? tnEntrada : tnSaida;
  ide.tpEmis = d.tpEmis;
  ide.tpAmb = d.tpAmb;
  ide.verProc = d.verProc;
  ide.cMunFG = inteiro(emp["CodigoMunicipio"].asString());
  const std::string finalidade = nat ? nat->finalidade : std::string();
  if (finalidade == "NORMAL") ide.finNFe = fnNormal;
  else if (finalidade == "COMPLEMENTAR") ide.finNFe = fnComplementar;
  else if (finalidade == "AJUSTE") ide.finNFe = fnAjuste;
  else if (finalidade == "DEVOLUCAO") ide.finNFe = fnDevolucao;
  else
    throw ParadaEmissao(acao + "Erro: o tipo da finalidade para esta natureza da operação não foi informada.\r\rSolução: "
                               "acesse o cadastro de natureza da operação e indique a finalidade.");
  ide.tpImp = tiRetrato;
  // A contingency emission has to state when it began and why; a normal one leaves both fields
  // out.
  if (d.tpEmis != teNormal) {
    ide.dhCont = d.agora;
    ide.xJust = "Falha de comunicacao com o servico de autorizacao da SEFAZ";
  }
  const auto resp = vendas::fiscal::ResponsavelTecnicoInstalacao(c);
  if (!resp.cnpj.empty()) {
    n.infRespTec.CNPJ = resp.cnpj;
    n.infRespTec.xContato = resp.contato;
    n.infRespTec.email = resp.email;
    n.infRespTec.fone = resp.fone;
  }

  // Recipient: the supplier the note names.
  const auto forn = c.query("SELECT * FROM tforn WHERE Controle = :pC", {{"pC", v["Destinatario"].asInt(-1)}});
  if (forn.empty())
    throw ParadaEmissao(acao + "Erro: cadastro deste destinatario - fornecedor não foi localizado no banco de dados.\r\r"
                               "Solução: Cadastre o Destinatario - Fornecedor e depois tente novamente.");
  const db::Row& f = forn[0];

  // Referenced document.
  const std::string docRef = v["DocRef"].asString(), numRef = v["NumRef"].asString();
  if (!v["NumRef"].isNull() && !numRef.empty()) {
    auto& r = ide.NFref.New();
    // An NF-e is referenced by its access key alone. The paper invoice and the fiscal coupon have
    // no such key, so the branches below describe them by their own data.
    if (docRef == "NF-E") {
      r.refNFe = numRef;
    } else if (docRef == "NF") {
      r.RefNF.cUF = StrToCodigoUF(f["Estado"].asString());
      // The note does not hold the old invoice's date, so it is asked for, with thirty days ago
      // proposed. Closing the box without a value stops the emission like an invalid date.
      const auto data = ui::inputBox("Informe o data da emissão", "Informe o data da emissão da Nota Fiscal Antiga",
                                     rtl::DateToStr(d.agora.date.addDays(-30)));
      const auto dt = data ? rtl::TryStrToDate(*data, d.agora.date) : std::nullopt;
      if (!dt) throw ParadaEmissao("'" + data.value_or("") + "' não é uma data válida.");
      // Two digits of year and two of month: March 2009 gives "09" and "03", so "0903". Without
      // the padding it would be "93".
      r.RefNF.AAMM = lib::CompletaZeros(std::to_string(dt->year % 100), 2) + lib::CompletaZeros(std::to_string(dt->month), 2);
      r.RefNF.CNPJ = lib::RemoveMascara(f["CpfCnpj"].asString());
      r.RefNF.modelo = 1;
      r.RefNF.serie = 1;
      r.RefNF.nNF = inteiro(numRef);
    } else if (docRef == "CF") {
      r.RefECF.modelo = ECFModRef2D;
      r.RefECF.nECF = emp["ECFn"].asString();
      r.RefECF.nCOO = numRef;
    }
  }

  // Emitter.
  n.Emit.CNPJCPF = lib::RemoveMascara(emp["CNPJ"].asString());
  n.Emit.IE = lib::RemoveMascara(emp["IE"].asString());
  n.Emit.xNome = emp["EmpresaRazaoSocial"].asString();
  n.Emit.xFant = emp["Empresa"].asString();
  endereco(n.Emit.EnderEmit, emp, "Rua");
  if (const auto crt = crtDe(emp["RegimeTributario"].asString())) n.Emit.CRT = *crt;
  const TfscCRT crt = n.Emit.CRT;
  // Decides below which list of tax codes an item may use and whether the reduction of the
  // substitution base is informed.
  const bool simples = crt != crtRegimeNormal;

  const std::string pessoa = f["Pessoa"].asString(), ie = apara(f["RgInscEst"].asString());
  n.Dest.CNPJCPF = lib::RemoveMascara(f["CpfCnpj"].asString());
  if (f["Pessoa"].isNull())
    throw ParadaEmissao("Detinatario: " + f["Nome"].asString() + "\r\rErro: campo CPF - CNPJ incompleto ou faltante.\r\r"
                        "Solução: corrija no Cadastro de Clientes e depois tente novamente.");
  // "ISENTO" has to be tested before the non-empty case, otherwise the word would be sent as a
  // registration number. A company with a number is a contributor and not a final consumer; an
  // exempt company, one without a number and a person are all marked as final consumers.
  if (pessoa == "J" && ie == "ISENTO") {
    n.Dest.indIEDest = inIsento;
    ide.indFinal = cfConsumidorFinal;
  } else if (pessoa == "J" && !ie.empty()) {
    n.Dest.indIEDest = inContribuinte;
    n.Dest.IE = lib::RemoveMascara(ie);
    ide.indFinal = cfNao;
  } else if (pessoa == "J" || pessoa == "F") {
    // A non-contributor carries no state registration.
    n.Dest.indIEDest = inNaoContribuinte;
    ide.indFinal = cfConsumidorFinal;
  }
  n.Dest.xNome = f["Nome"].asString();
  // Municipality codes have seven digits in the NF-e. The length is checked on the stored text,
  // before `endereco` turns it into a number.
  if (f["CodigoMunicipio"].asString().size() != 7)
    throw ParadaEmissao("Ação: Tentativa de emissão de NF-e Complementar.\rErro: campo Codigo do Municipio incompleto ou "
                        "faltante no cadastro de destinatario - fornecedor.\rSolução: corrija no Cadastro de Fornecedor e "
                        "depois tente novamente.");
  endereco(n.Dest.EnderDest, f, "Endereco");
  ide.idDest = f["Estado"].asString() == emp["Estado"].asString() ? doInterna : doInterestadual;

  // "0" delivers to the company's address and "1" to the recipient's; with any other value the
  // delivery group stays empty. The tax number is the recipient's in both cases.
  const std::string entrega = lib::RetornaConfiguracao(c, "VendaNF-eEnderecoEntrega");
  if (entrega == "0" || entrega == "1") {
    n.Entrega.CNPJCPF = n.Dest.CNPJCPF;
    local(n.Entrega, entrega == "0" ? emp : f, entrega == "0" ? "Rua" : "Endereco");
  }
  const auto contador = c.query("SELECT CpfCnpj FROM tcontador WHERE Controle = 1");
  if (!contador.empty()) {
    const std::string doc = lib::RemoveMascara(contador[0]["CpfCnpj"].asString());
    // The accountant is listed as allowed to obtain the document only when the stored number is a
    // valid CNPJ or CPF; a bad one is left out without stopping the note.
    if (lib::ValidaCNPJ(doc) || lib::ValidaCPF(doc)) n.autXML.New().CNPJCPF = doc;
  }

  // Items, with the taxes of the routine the note's totals come from.
  const auto itens = c.query("SELECT * FROM titemcompl WHERE Documento = 'CPT' AND Numero = :pN ORDER BY NumItem",
                             {{"pN", numero}});
  // `linhas`, `impostos` and `produtos` run in parallel and share the index k. A missing product
  // still pushes an empty entry to the other two, which keeps them aligned; the item loop refuses
  // that item later.
  std::vector<ItemCompl> linhas;
  std::vector<ProdutoImposto> impostos;
  std::vector<std::optional<db::Row>> produtos;
  for (const auto& it : itens) {
    ItemCompl i;
    i.produto = it["NumMaterial"].asInt();
    i.descricao = it["Produto"].asString();
    i.quantidade = dec(it["Quantidade"]);
    i.valor = dec(it["Custo"]);
    i.desconto = dec(it["VlrDesconto"]);
    i.cfop = apara(it["CFOP"].asString());
    i.cst = apara(it["CST"].asString());
    i.aliqICMS = dec(it["AliqICMS"]);
    i.aliqICMSST = dec(it["AliqICMSST"]);
    i.aliqIPI = dec(it["AliqIPI"]);
    linhas.push_back(i);
    const auto p = c.query("SELECT * FROM tproduto WHERE Controle = :pC", {{"pC", i.produto}});
    produtos.push_back(p.empty() ? std::nullopt : std::optional<db::Row>(p[0]));
    impostos.push_back(p.empty() ? ProdutoImposto{} : ProdutoImposto{dec(p[0]["RBC"]), dec(p[0]["MVA"])});
  }
  // Each option is on only when its setting is exactly "SIM". They change the tax bases, so they
  // must be read before CalculaTotais runs.
  OpcoesImposto o;
  o.ipiSobreSubTotal = lib::RetornaConfiguracao(c, "ComplementarUsaSubTotalBaseCalculoIPI") == "SIM";
  o.outrasNaBaseICMS = lib::RetornaConfiguracao(c, "ComplementarAddOutrasDespAcessBaseCalculoICMS") == "SIM";
  o.freteNaBaseICMS = lib::RetornaConfiguracao(c, "ComplementarAddFreteBaseCalculoICMS") == "SIM";
  const Decimal frete = dec(v["Frete"]), seguro = dec(v["Seguro"]), outros = dec(v["Outros"]);
  // Runs once over all the items. The same result gives each item's taxes and its freight,
  // insurance and other expenses, as well as the note's totals.
  const TotaisCompl tot = CalculaTotais(linhas, impostos, frete, seguro, outros, o);

  static const std::set<std::string> csosns{"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
  static const std::set<std::string> csts{"00", "10", "20", "30", "40", "41", "45",
                                          "50", "51", "60", "70", "80", "81", "90"};
  Decimal peso, vBC, vICMS, vBCST, vST, vIPI;
  for (std::size_t k = 0; k < linhas.size(); ++k) {
    const ItemCompl& i = linhas[k];
    const ImpostoItem& x = tot.itens[k];
    // Always throws, so the checks below need no else or return. `lancamento` chooses whether the
    // message sends the user to the note's own screen or to the product register.
    auto parada = [&](const std::string& prefixo, const std::string& erro, bool lancamento = false) {
      throw ParadaEmissao(prefixo + i.descricao + "\r" + erro +
                              (lancamento ? "Solução: corrija no Lancamento de Nota Complementar e depois tente novamente."
                                          : "Solução: corrija no Cadastro de Produtos e depois tente novamente."),
                          kInfo);
    };
    // Must stay ahead of the dereference on the next line, which relies on `parada` never
    // returning.
    if (!produtos[k]) parada("Produto: ", "Erro: campo Tipo Item Sped invalido, incompleto ou faltante.\r");
    const db::Row& p = *produtos[k];
    auto col = [&](const char* nome) { return apara(p[nome].asString()); };
    // Item type "09" marks a service. It only changes the wording, NBS instead of NCM; the
    // eight-character length and the search in the table apply to both.
    const bool servico = col("TipoItemSped").substr(0, 2) == "09";
    const std::string prefixoNcm = servico ? "Serviço: " : "Produto: ";
    if (i.cfop.size() != 4) parada("Produto: ", "Erro: campo CFOP invalido,incompleto ou faltante.\r", true);
    const std::string ncm = col("NCM");
    if (ncm.size() != 8)
      parada(prefixoNcm, servico ? "Erro: campo NBS incompleto ou faltante.\r" : "Erro: campo NCM incompleto ou faltante.\r");
    // A missing table is refused like a missing code, so no item passes without having been found
    // in it.
    if (!d.ibpt || !d.ibpt->Procurar(ncm))
      parada(prefixoNcm, servico ? "Erro: campo NBS não encontrado na tabela IBPTax.\r"
                                 : "Erro: campo NCM não encontrado na tabela IBPTax.\r");
    if (i.cst.size() < 2) parada("Produto: ", "Erro: campo CST ou CSOSN invalido, incompleto ou faltante.\r", true);
    if (col("ST") != "SIM" && col("ST") != "NAO")
      parada("Produto: ", "Erro: campo ST pode ser SIM ou NAO verifique com seu escritorio de contabilidade.\r");
    const std::string cest = col("CEST");
    // Optional, but when filled it has to have seven characters.
    if (!cest.empty() && cest.size() != 7) parada("Produto: ", "Erro: campo CEST invalido ou incompleto.\r");
    const std::string origem = col("Origem");
    if (origem.size() != 1) parada("Produto: ", "Erro: campo Origem invalido, incompleto ou faltante.\r");
    if (col("Unidade").size() < 2) parada("Produto: ", "Erro: campo Unidade invalido,incompleto ou faltante.\r");
    if (col("TipoItemSped").size() < 2) parada("Produto: ", "Erro: campo Tipo Item Sped invalido, incompleto ou faltante.\r");
    // Gathers quantity times unit weight, with no registered weight counting as zero. The sum is
    // only proposed to the user in the transport step: 3 of 1.5 and 2 of 0.5 propose 5.5.
    peso += i.quantidade.times(dec(p["Peso"]), 4);

    TDetCollectionItem& det = n.Det.New();
    TProd& pr = det.Prod;
    pr.nItem = static_cast<int>(k + 1);
    pr.cProd = std::to_string(i.produto);
    const std::string barras = col("CodigoBarras");
    // The layout expects the literal "SEM GTIN" where there is no barcode, so an empty or invalid
    // one is replaced instead of being sent.
    pr.cEAN = barras.empty() || !lib::ValidaGTIN(barras) ? "SEM GTIN" : barras;
    pr.cEANTrib = pr.cEAN;
    pr.xProd = i.descricao;
    pr.NCM = ncm;
    pr.CEST = cest;
    pr.CFOP = i.cfop;
    pr.uCom = pr.uTrib = col("Unidade");
    pr.qCom = pr.qTrib = i.quantidade;
    pr.vUnCom = pr.vUnTrib = i.valor;
    pr.vProd = i.subtotal();
    pr.vDesc = i.desconto;
    pr.vFrete = x.frete;
    pr.vSeg = x.seguro;
    pr.vOutro = x.outros;
    // Items with these two CFOPs need the fuel group, whose ANP data is not in the product row and
    // is asked for once per item. The code has to be digits only, so a closed box, which reads as
    // empty, stops the emission.
    if (i.cfop == "5661" || i.cfop == "6661") {
      pr.comb.descANP = ui::inputBox("Digite a descrição ANP (Obrigatorio)", "Digite a descrição ANP (Obrigatorio)")
                            .value_or("");
      pr.comb.UFcons = f["Estado"].asString();
      const std::string anp =
          apara(ui::inputBox("Digite o codigo ANP (Obrigatorio)", "Digite o codigo ANP (Obrigatorio)").value_or(""));
      if (anp.empty() || !lib::ContemSomenteNumeros(anp)) throw ParadaEmissao("'" + anp + "' não é um valor inteiro válido.");
      pr.comb.cProdANP = static_cast<int>(rtl::StrToInt64Def(anp, 0));
    }

    // ICMS: Simples Nacional (CRT 1 and 2) by CSOSN, the normal regime by CST.
    TICMS& icms = det.Imposto.ICMS;
    bool ok = false;
    // The item's `cst` field can hold either kind of code, and only the list of the company's
    // regime is accepted: "102" when `simples` is true, "00" when it is false. The converted value
    // is assigned only if the conversion reports success.
    if (simples && csosns.count(i.cst)) {
      const auto cs = StrToCSOSNIcms(ok, i.cst);
      if (ok) icms.CSOSN = cs;
    } else if (!simples && csts.count(i.cst)) {
      const auto cs = StrToCSTIcms(ok, i.cst);
      if (ok) icms.CST = cs;
    }
    if (origem >= "0" && origem <= "7") {
      const auto og = StrToOrigemMercadoria(ok, origem);
      if (ok) icms.orig = og;
    }
    icms.modBC = dbiMargemValorAgregado;
    // A positive rate uses the values already calculated. Without one, only a note whose purpose
    // is "COMPLEMENTAR" asks for base, rate and value; in other notes these fields keep their
    // initial values.
    if (i.aliqICMS.isPositive()) {
      icms.vBC = x.baseICMS;
      icms.pICMS = i.aliqICMS;
      icms.vICMS = x.icms;
    } else if (finalidade == "COMPLEMENTAR") {
      // The values of a tax complement are typed; nothing is proposed.
      icms.vBC = numeroDigitado("Digite o Valor da Base de Calculo do ICMS", "");
      icms.pICMS = numeroDigitado("Digite o Percentual do ICMS", "");
      icms.vICMS = numeroDigitado("Digite o Valor do ICMS a ser destacado", "");
    }
    // Adds what went into the document rather than the calculated `x`, so values typed for a
    // complement reach the totals too.
    vBC += icms.vBC;
    vICMS += icms.vICMS;
    icms.modBCST = dbisMargemValorAgregado;
    // A null rate was read as zero, so such an item gets no substitution values and adds nothing
    // to the two sums.
    if (i.aliqICMSST.isPositive()) {
      icms.pMVAST = impostos[k].mva;
      icms.pRedBCST = simples ? impostos[k].rbc : Decimal();
      icms.vBCST = x.baseST;
      icms.pICMSST = i.aliqICMSST;
      icms.vICMSST = x.st;
      vBCST += x.baseST;
      vST += x.st;
    }
    // IPI, PIS and COFINS.
    TIPI& ipi = det.Imposto.IPI;
    ipi.CST = ipi99;
    ipi.cEnq = "999";
    // When the calculation gives no IPI base, the item's total takes its place.
    ipi.vBC = x.baseIPI.isZero() ? i.total() : x.baseIPI;
    ipi.qUnid = i.quantidade;
    ipi.vUnid = i.valor;
    ipi.pIPI = i.aliqIPI;
    ipi.vIPI = x.ipi;
    vIPI += x.ipi;
    det.Imposto.PIS.CST = pis99;
    det.Imposto.COFINS.CST = cof99;
  }

  // Totals: each the sum of its items.
  TICMSTot& t = n.Total.ICMSTot;
  // These come from the item loop and not from `tot`, because ICMS typed for a complement exists
  // only there. The totals have to match the items.
  t.vBC = vBC;
  t.vICMS = vICMS;
  t.vBCST = vBCST;
  t.vST = vST;
  t.vProd = tot.valor;
  t.vFrete = frete;
  t.vSeg = seguro;
  t.vDesc = tot.desconto;
  t.vIPI = vIPI;
  t.vOutro = outros;
  t.vNF = tot.total;

  // Transport.
  const std::string tipoFrete = v["TipoFrete"].asString();
  vendas::fiscal::TransporteNota(c, tipoFrete, v["Transportadora"].asInt(0), n);
  // Freight mode "9" means no transport, so there is no volume and the two weight questions are
  // skipped.
  if (tipoFrete != "9") {
    auto& vol = n.Transp.Vol.New();
    // A count of zero or none is left out of the document.
    if (v["QuantidadeVolume"].asInt(0) > 0) vol.qVol = static_cast<int>(v["QuantidadeVolume"].asInt(0));
    if (!v["TipoVolume"].asString().empty()) vol.esp = v["TipoVolume"].asString();
    vol.pesoL = numeroDigitado("Digite o Peso Liquido (Opcional)", peso.plain(3));
    vol.pesoB = numeroDigitado("Digite o Peso Bruto (Opcional)", peso.plain(3));
  }

  // Billing: the note's number, which the import of the document checks.
  n.Cobr.Fat.nFat = numero;
  // The original value is rebuilt from the net one: a total of 90.00 with a discount of 10.00
  // gives 100.00 original, 10.00 discount and 90.00 net.
  n.Cobr.Fat.vOrig = t.vNF + t.vDesc;
  n.Cobr.Fat.vDesc = t.vDesc;
  n.Cobr.Fat.vLiq = t.vNF;
  auto& pag = n.pag.New();
  // The payment group is present but declares no payment, hence the zero value.
  pag.tPag = fpSemPagamento;
  pag.vPag = Decimal();
  n.InfAdic.infCpl = v["Obs"].asString();
}

// Records an authorised document: number on the note, on its credit if it has one, and the XML in
// the archive. It runs after the authority has answered, so an exception here means the NF-e
// exists but the system does not know it; the caller warns the user about exactly that.
void RegistraNFeCompl(db::Connection& c, const std::string& numero, int nNF, const std::string& xml,
                      const rtl::Date& data, const std::string& vNF) {
  const std::string numFiscal = lib::CompletaZeros9(std::to_string(nNF));
  db::Transaction t(c);
  // FOR UPDATE holds the row until the commit, so the sharing state read here cannot change before
  // it is written back.
  const auto r = c.query("SELECT Compartilhada, GeraCredito FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN FOR UPDATE",
                         {{"pN", numero}});
  if (r.empty()) throw std::runtime_error("Nota complementar não localizada.");
  const std::string comp = r[0]["Compartilhada"].asString();
  // A note already sent to its branch still has its file to send; every other state stays.
  const db::Param estado = comp == "E" ? db::Param("AF") : comp.empty() ? db::Param(nullptr) : db::Param(comp);
  c.execute("UPDATE tcompl SET DocFiscal = 'NF-E', NumFiscal = :pNF, Compartilhada = :pC WHERE Documento = 'CPT' AND "
            "Numero = :pN",
            {{"pNF", numFiscal}, {"pC", estado}, {"pN", numero}});
  // Only notes marked "S" have a credit to receive the fiscal number.
  if (r[0]["GeraCredito"].asString() == "S")
    c.execute("UPDATE tcreditor SET DocFiscal = 'NF-E', NumFiscal = :pNF WHERE DocOrigem = 'CPT' AND NumOrigem = :pN",
              {{"pNF", numFiscal}, {"pN", numero}});
  c.execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data, Total) VALUES "
            "('CPT', :pN, 'NF-E', :pNF, :pX, :pD, :pT)",
            {{"pN", numero}, {"pNF", numFiscal}, {"pX", xml}, {"pD", data}, {"pT", vNF}});
  // Closed inside the transaction, so the number's reservation ends together with the storing of
  // the document that used it.
  vendas::fiscal::EncerraReservaNota(c, 55, kDocumento, numero, nNF);
  t.commit();
}

// The order of the steps matters. A stored document is only reprinted; the lock comes before the
// number is reserved; the authority is asked before anything is sent; and the answer is stored
// before printing. The result is Reimpressa for a reprint, Emitida once the document is recorded,
// and Parada for every stop in between.
ResultadoNFe EmiteNFeCompl(db::Connection& c, TRUDaNFe& nfe, const PedidoNFeCompl& p) {
  const auto linha = c.query("SELECT Controle, Tipo, DocFiscal, NumFiscal, Destinatario FROM tcompl WHERE Documento = "
                             "'CPT' AND Numero = :pN",
                             {{"pN", p.numero}});
  if (linha.empty()) return aviso("O Registro que voce selecionou não existe no Banco de Dados."), ResultadoNFe::Parada;
  const std::string controle = linha[0]["Controle"].asString();
  const bool saida = linha[0]["Tipo"].asString() == "SAIDA";
  // An early look that names what the other user is doing, "A" altering or "E" deleting. It
  // reserves nothing; the lock taken further down does that.
  const std::string bloqueio = lib::ConsultaBloqueioDocumento(c, "Complementar", controle);
  if (bloqueio == "A") return aviso("Esta nota complementar esta sendo alterada por outro usuario."), ResultadoNFe::Parada;
  if (bloqueio == "E") return aviso("Esta nota complementar esta sendo excluida por outro usuario."), ResultadoNFe::Parada;

  // The component can be reused between calls, so documents left from an earlier one are dropped
  // before this note's is added or loaded.
  nfe.NotasFiscais.Clear();
  nfe.Configuracoes().Geral().setModeloDF(moNFe);
  nfe.Configuracoes().Geral().VersaoDF = ve400;

  // A stored, numbered document is printed again, never sent again; a stored row without
  // a number is dropped so the note is issued anew.
  c.execute("DELETE FROM tarquivofiscal WHERE DocOrigem = 'CPT' AND NumOrigem = :pN AND DocFiscal = 'NF-E' AND "
            "CAST(COALESCE(NumFiscal, '0') AS UNSIGNED) = 0",
            {{"pN", p.numero}});
  // Loads the newest stored XML and prints it, or returns false when there is none. It is called
  // before the questions to the user and again once the lock is held.
  const auto reimprime = [&] {
    const auto arq = c.query("SELECT ArquivoFiscal FROM tarquivofiscal WHERE DocOrigem = 'CPT' AND NumOrigem = :pN AND "
                             "DocFiscal = 'NF-E' ORDER BY Controle DESC LIMIT 1",
                             {{"pN", p.numero}});
    if (arq.empty()) return false;
    nfe.NotasFiscais.LoadFromString(arq[0]["ArquivoFiscal"].asString());
    if (p.imprime) p.imprime(nfe, saida);
    return true;
  };
  if (reimprime()) return ResultadoNFe::Reimpressa;

  TRUDaIBPTax ibpt;
  if (!vendas::fiscal::AbreTabelaIBPT(c, p.pastaInstalacao, p.baixaIBPT, ibpt)) return ResultadoNFe::Parada;
  if (!ui::confirm("Voce tem certeza que deseja Gerar a Nota Fiscal Eletronica?", kTitulo)) return ResultadoNFe::Parada;
  // No other workstation alters or deletes the note meanwhile.
  if (!lib::EfetuaBloqueioDocumento(c, "Complementar", "A", controle))
    return aviso("Esta nota complementar esta sendo alterada por outro usuario."), ResultadoNFe::Parada;
  // Frees the lock on every way out below, exceptions included. It is created only after the lock
  // was obtained, since otherwise a refused attempt would release another user's lock. The
  // destructor swallows errors because an exception leaving it would end the program.
  struct Libera {
    db::Connection& c;
    std::string k;
    ~Libera() {
      try {
        lib::EfetuaBloqueioDocumento(c, "Complementar", "N", k);
      } catch (...) {
      }
    }
  } libera{c, controle};
  // Another workstation may have issued it between the look above and the lock.
  if (reimprime()) return ResultadoNFe::Reimpressa;

  try {
    if (p.configuraCertificado) p.configuraCertificado(nfe);
  } catch (const std::exception& e) {
    // An exception with an empty text stops the emission without showing a message.
    if (*e.what()) aviso(e.what(), ui::Icon::Error);
    return ResultadoNFe::Parada;
  }
  const auto cfg = c.query("SELECT * FROM tnfe ORDER BY Controle LIMIT 1");
  if (cfg.empty()) return aviso("A configuração da NF-e não foi localizada.", ui::Icon::Error), ResultadoNFe::Parada;
  DadosNFeCompl d;
  // Anything other than "PRODUCAO" means the test environment. The document and the web services
  // get the same value on the next line, since the two have to agree.
  d.tpAmb = cfg[0]["Ambiente"].asString() == "PRODUCAO" ? taProducao : taHomologacao;
  nfe.Configuracoes().WebServices().Ambiente = d.tpAmb;
  const std::string emissao = cfg[0]["Emissao"].asString();
  if (emissao == "0") {
    d.tpEmis = teNormal;
    nfe.Configuracoes().Geral().FormaEmissao = teNormal;
  } else if (emissao == "1") {
    // State codes served by the SVC-RS contingency. The type starts as SVC-AN and changes only on
    // a match: code 41 is in the list and gives SVC-RS, code 35 is not and stays with SVC-AN.
    static const int rs[] = {13, 15, 21, 22, 23, 24, 26, 29, 32, 41, 50, 51, 52};
    d.tpEmis = teSVCAN;
    for (int u : rs)
      if (u == nfe.Configuracoes().WebServices().UFCodigo()) d.tpEmis = teSVCRS;
    nfe.Configuracoes().Geral().FormaEmissao = d.tpEmis;
  }
  d.verProc = p.verProc;
  d.ibpt = &ibpt;
  // The number, code and moment reserved for the note: a retry rebuilds the same key.
  const auto reservado = vendas::fiscal::ReservaNumero(c, 55, kDocumento, p.numero, p.codigoNumerico, p.agora);
  d.nNF = reservado.numero;
  d.cNF = reservado.codigo;
  d.agora = reservado.emissao;

  NotaFiscal* nota = &nfe.NotasFiscais.Add();
  try {
    // Only the expected stops are caught here, each with its own title and icon. Other exceptions
    // go up to the caller, and the lock is still released on the way.
    MontaNotaCompl(c, p.numero, d, nota->NFe());
  } catch (const ParadaEmissao& e) {
    ui::showMessage(e.what(), e.icone, e.titulo);
    return ResultadoNFe::Parada;
  }
  // Signing comes before validation because the NF-e schema requires the signature. A failure here
  // stops before anything has been sent.
  try {
    nfe.NotasFiscais.Assinar();
    nfe.NotasFiscais.Validar();
    nfe.NotasFiscais.GerarNFe();
  } catch (const std::exception& e) {
    ui::showError("gerar a NF-e Complementar", e.what());
    return ResultadoNFe::Parada;
  }

  // The authority answers on a worker thread, under the wait screen, while the screen
  // keeps repainting; what it answered is recorded here, on this thread's connection.
  auto& consulta = nfe.WebServices().Consulta;
  // The error is carried out of the block instead of being shown inside it, so the wait screen is
  // closed before the message opens.
  std::optional<std::string> falhaConsulta;
  {
    auto espera = ui::openWait("Consultando NF-e junto a SEFAZ aguarde...");
    try {
      // Asking first is what makes a retry possible: the reserved number and code give the same
      // key, so a document authorised in an attempt whose answer was lost is found here and not
      // sent again.
      ui::EmSegundoPlano([&nfe] { nfe.Consultar(); });
    } catch (const std::exception& e) {
      falhaConsulta = e.what();
    }
  }
  if (falhaConsulta) {
    ui::showMessage("Ação: Tentativa de consulta de NF-e Complementar.\r\rErro Excessão: " + *falhaConsulta +
                        "\r\rErro Motivo Retorno: " + consulta.xMotivo + "\r\rCodigo do Status: " +
                        std::to_string(consulta.cStat) + "\r\r" + kSolucaoLeia,
                    ui::Icon::Error, kTitulo);
    if (p.copia) p.copia(chaveDoMotivo(consulta.xMotivo));
    return ResultadoNFe::Parada;
  }
  const TNFe& n = nota->NFe();
  // An existing authorisation is accepted only if the recipient's tax number matches the one the
  // caller passed and the invoice number is this note's. Failing any of the three conditions, the
  // document is sent.
  const bool jaAutorizada = nota->Confirmada() &&
                            lib::RemoveMascara(n.Dest.CNPJCPF) == lib::RemoveMascara(p.cpfCnpjLista) &&
                            n.Cobr.Fat.nFat == p.numero;
  if (!jaAutorizada) {
    auto& retorno = nfe.WebServices().Retorno;
    std::string falha;
    {
      // The send and its receipt queries with their waits.
      auto espera = ui::openWait("Enviando NF-e para a SEFAZ aguarde...");
      try {
        ui::EmSegundoPlano([&nfe] { nfe.Enviar("1", false, false, false); });
      } catch (const std::exception& e) {
        falha = e.what();
      }
    }
    // Only an authorising answer makes the document the note's.
    if (falha.empty() && !nota->Confirmada()) falha = std::to_string(nota->cStat()) + " - " + nota->Msg();
    if (!falha.empty()) {
      // The batch answer's reason is preferred, and the document's own message fills in when that
      // is empty. The status code follows the same rule, with 0 meaning no answer.
      const std::string motivo = retorno.xMotivo.empty() ? nota->Msg() : retorno.xMotivo;
      const int cStat = retorno.cStat ? retorno.cStat : nota->cStat();
      ui::showMessage("Ação: Tentativa de emissão de NF-e Complementar.\r\rErro Excessão: " + falha +
                          "\r\rErro Motivo Retorno: " + motivo + "\r\rCodigo do Status: " + std::to_string(cStat) +
                          "\r\r" + kSolucaoLeia,
                      ui::Icon::Error, kTitulo);
      if (p.copia) p.copia(chaveDoMotivo(motivo));
      return ResultadoNFe::Parada;
    }
  }

  if (const std::string falha = gravaAutorizada(*nota); !falha.empty())
    aviso("Nota Fiscal Eletronica emitida com sucesso, porem não foi possivel gravar o seu arquivo XML na pasta das "
          "NF-e; o arquivo sera armazenado somente no banco de dados.\r\rErro: " +
          falha);
  try {
    // Number, date and total are read from the document itself, so the record agrees with the XML
    // stored beside it.
    RegistraNFeCompl(c, p.numero, n.Ide.nNF, nota->XMLOriginal(), n.Ide.dEmi.date, n.Total.ICMSTot.vNF.plain(2));
  } catch (const std::exception& e) {
    aviso("Nota Fiscal Eletronica emitida com sucesso, porem não foi possivel armazenar o numero desta nota no sistema, "
          "informe este erro ao suporte imediatamente pois a partir de agora o sistema esta bloqueado para emitir novas "
          "NF-Eletronica.\r\rErro: " +
          std::string(e.what()));
    return ResultadoNFe::Parada;
  }
  if (p.imprime) p.imprime(nfe, true);
  // Cleared only after printing, which needs the document loaded. `nota` and `n` point into this
  // list and must not be used from here on.
  nfe.NotasFiscais.Clear();
  if (p.enviaEmail && ui::confirm("Deseja enviar a NF-Eletronica por e-mail?", kTitulo)) p.enviaEmail();
  return ResultadoNFe::Emitida;
}

// Cancels through the routine shared with sales and adds only what belongs to a complementary
// note. A note without an NF-e returns false with no message, and one locked by another user
// returns false after a warning.
bool CancelaNFeCompl(db::Connection& c, TRUDaNFe& nfe, const PedidoCancelaCompl& p) {
  const auto r = c.query("SELECT Controle, DocFiscal FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN", {{"pN", p.numero}});
  if (r.empty() || r[0]["DocFiscal"].asString() != "NF-E") return false;
  const std::string controle = r[0]["Controle"].asString();
  // No other workstation alters, deletes or issues for the note meanwhile.
  if (!lib::EfetuaBloqueioDocumento(c, "Complementar", "A", controle)) {
    aviso("Esta nota complementar esta sendo alterada por outro usuario.");
    return false;
  }
  // Releases the lock however the function ends, as in EmiteNFeCompl, and is likewise created only
  // once the lock is held.
  struct Libera {
    db::Connection& c;
    std::string k;
    ~Libera() {
      try {
        lib::EfetuaBloqueioDocumento(c, "Complementar", "N", k);
      } catch (...) {
      }
    }
  } libera{c, controle};
  vendas::fiscal::PedidoCancelamento v;
  v.modelo = 55;
  v.documento = kDocumento;
  v.numero = p.numero;
  v.hoje = p.hoje;
  v.configuraCertificado = p.configuraCertificado;
  v.imprime = p.imprime;
  v.copia = p.copia;
  // Hands the shared routine this note's part of the cancellation: its fiscal document is emptied,
  // so an NF-e can be issued again, and the event is kept. The lambda works on the connection it
  // receives and holds `nfe` by reference, so it must not outlive this call.
  v.outraOrigem = vendas::fiscal::PedidoCancelamento::Origem{
      "Complementar", "desta nota complementar", [numero = p.numero, hoje = p.hoje, &nfe](db::Connection& x) {
        x.execute("UPDATE tcompl SET DocFiscal = NULL, NumFiscal = NULL WHERE Documento = 'CPT' AND Numero = :pN",
                  {{"pN", numero}});
        guardaEventoCancelamento(x, nfe, numero, hoje);
      }};
  return vendas::fiscal::CancelaNotaVenda(c, nfe, v);
}

// Attaches an NF-e issued elsewhere to the note. The cheap checks run first: readable XML, company
// as emitter or recipient and, if the setting asks, matching number and total. Those that depend
// on stored data follow inside a transaction. Each refusal shows its reason and returns false.
bool ImportaNFeCompl(db::Connection& c, const std::string& numero, const std::string& bytes, const rtl::Date& hoje) {
  // Shows the error and returns false, so each refusal fits in one return statement.
  const auto erro = [](const std::string& t) { return aviso(t, ui::Icon::Error), false; };
  compras::NFeRecebida lida;
  try {
    lida = compras::LeNFeRecebida(bytes);
  } catch (const std::exception& e) {
    return erro(std::string("Não foi possivel abrir o XML informado.\r\r") + e.what());
  }
  const TNFe& n = lida.nfe;
  const std::string chave = lida.chave();
  const auto empresa = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
  const std::string cnpj = empresa.empty() ? "" : lib::RemoveMascara(empresa[0]["CNPJ"].asString());
  const std::string emitente = lib::RemoveMascara(n.Emit.CNPJCPF), destinatario = lib::RemoveMascara(n.Dest.CNPJCPF);
  // True when the company issued the document itself. A company without a CNPJ matches neither
  // side, so an empty number in the file cannot pass as its own.
  const bool emitida = !cnpj.empty() && emitente == cnpj;
  if (!emitida && (cnpj.empty() || destinatario != cnpj))
    return erro("O CPF e ou CNPJ constante neste XML não é igual ao desta empresa, nem como emitente e tambem não como "
                "destinatario por isso não pode ser importado para o banco de dados do sistema, entre em contato com o "
                "suporte.\r\rCPF e ou CNPJ constante neste XML como emitente: " +
                n.Emit.CNPJCPF + "\rCPF e ou CNPJ constante neste XML como destinatario: " + n.Dest.CNPJCPF);
  const auto nota = c.query("SELECT Total, DocFiscal FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN", {{"pN", numero}});
  if (nota.empty()) return aviso("O Registro que voce selecionou não existe no Banco de Dados."), false;
  const std::string vNF = n.Total.ICMSTot.vNF.plain(2);
  // The number is compared only for documents the company issued, since a supplier's carries the
  // supplier's own numbering. As numbers, "000123" and "123" are equal, and the different
  // fallbacks -1 and -2 keep two unreadable values from counting as a match.
  if (lib::RetornaConfiguracao(c, "ObrigConferiArmazenaXMLComplementar") == "SIM") {
    // The note's number travels as the invoice number; the numeric code is random.
    if (emitida && rtl::StrToInt64Def(n.Cobr.Fat.nFat, -1) != rtl::StrToInt64Def(numero, -2))
      return erro("O Numero da CPT constante neste XML não é igual ao desta Nota Complementar, por isso não pode ser "
                  "importado para o banco de dados do sistema, entre em contato com o suporte.\r\rNumero da CPT "
                  "constante neste XML: " +
                  n.Cobr.Fat.nFat);
    // Both totals are compared as text with two decimals, so 10.5 and 10.50 are the same amount.
    if (vNF != dec(nota[0]["Total"]).plain(2))
      return erro("O Valor total constante neste XML não é igual ao desta Nota Complementar, por isso não pode ser "
                  "importado para o banco de dados do sistema, entre em contato com o suporte.\r\rValor total constante "
                  "neste XML: " +
                  vNF);
  }
  // Zero-padded like the number RegistraNFeCompl writes; the archive search below compares this
  // text exactly and would miss a stored file otherwise.
  const std::string numFiscal = lib::CompletaZeros9(std::to_string(n.Ide.nNF));
  try {
    db::Transaction t(c);
    // Existence is checked again because the first look was made outside the transaction. The row
    // lock also makes a second import for the same note wait until this one ends.
    if (c.query("SELECT 1 FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN FOR UPDATE", {{"pN", numero}}).empty())
      return aviso("O Registro que voce selecionou não existe no Banco de Dados."), false;
    // A note whose NF-e is stored keeps it; a number typed by hand takes the file's.
    if (!c.query("SELECT 1 FROM tarquivofiscal WHERE DocOrigem = 'CPT' AND NumOrigem = :pN AND DocFiscal = 'NF-E' "
                 "AND ArquivoFiscal IS NOT NULL",
                 {{"pN", numero}})
             .empty())
      return erro("Esta Nota Complementar ja possui o XML da NF-e armazenado, por isso este XML não pode ser "
                  "importado.");
    // The same NF-e archived for any document: its stored files of that number, read.
    for (const auto& a : c.query("SELECT DocOrigem, NumOrigem, ArquivoFiscal FROM tarquivofiscal WHERE DocFiscal = "
                                 "'NF-E' AND NumFiscal = :pNF",
                                 {{"pNF", numFiscal}})) {
      // Different issuers can use the same number, so an equal number alone proves nothing. The
      // access key is read from each stored file, and only an equal key counts as the same NF-e.
      std::string outra;
      try {
        outra = SomenteNumeros(fornecedores::PrimeiraNFe(a["ArquivoFiscal"].asString()).infNFe.ID);
      } catch (const std::exception&) {
        continue;  // not an NF-e of ours to compare
      }
      if (outra == chave)
        return erro("Esta NF-e ja esta armazenada no sistema para o documento " + a["DocOrigem"].asString() + " " +
                    a["NumOrigem"].asString() + ", por isso não pode ser importada para esta Nota Complementar.");
    }
    c.execute("UPDATE tcompl SET DocFiscal = 'NF-E', NumFiscal = :pNF WHERE Documento = 'CPT' AND Numero = :pN",
              {{"pNF", numFiscal}, {"pN", numero}});
    // A note without a credit has no matching row, so this then changes nothing.
    c.execute("UPDATE tcreditor SET DocFiscal = 'NF-E', NumFiscal = :pNF WHERE DocOrigem = 'CPT' AND NumOrigem = :pN",
              {{"pNF", numFiscal}, {"pN", numero}});
    // The file is stored byte for byte as received, together with its protocol. The date recorded
    // is the day of the import, not the emission date.
    c.execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data, Total, "
              "Protocolo) VALUES ('CPT', :pN, 'NF-E', :pNF, :pX, :pD, :pT, :pP)",
              {{"pN", numero}, {"pNF", numFiscal}, {"pX", bytes}, {"pD", hoje}, {"pT", vNF}, {"pP", n.procNFe.nProt}});
    t.commit();
  } catch (const std::exception& e) {
    return aviso(std::string("Não foi possivel importar o arquivo XML.\r\rErro: ") + e.what()), false;
  }
  return true;
}

// Returns false without a message when the note has no NF-e, and with a warning when it has one
// but its XML is not archived. Otherwise the shared export routine does the work, with `escolhe`
// passed on to ask for the target file and `pdf` choosing the format.
bool ExportaNFeCompl(db::Connection& c, const std::string& numero, bool pdf,
                     const std::function<std::optional<std::string>(const std::string&, const std::string&,
                                                                    const std::string&)>& escolhe) {
  const auto r = c.query("SELECT DocFiscal FROM tcompl WHERE Documento = 'CPT' AND Numero = :pN", {{"pN", numero}});
  if (r.empty() || r[0]["DocFiscal"].asString() != "NF-E") return false;
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c, kDocumento, numero, "NF-E");
  if (!a) {
    aviso("O arquivo XML deste documento fiscal não foi localizado.");
    return false;
  }
  vendas::fiscal::PedidoExportacao p;
  p.tipo = "NF-E";
  p.documento = kDocumento;
  p.numero = numero;
  p.pdf = pdf;
  p.escolhe = escolhe;
  return vendas::fiscal::ExportaArquivoFiscal(*a, p);
}

}  // namespace complementar
