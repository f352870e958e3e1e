/*
 * Builds the electronic note of a sale, NF-e or NFC-e, from the database into a TNFe.
 * MontaNotaVenda reads the sale, customer and company as one row, fills identification, referenced
 * document, emitter and recipient, then walks the items, summing into local totals that are
 * written to the note after the loop. Earlier steps steer later ones: the tax regime, the
 * destination and the presence of a reference decide each item's CFOP, tax code and ICMS.
 * PagamentosNota compares payments with the note's total, so it has to run after MontaNotaVenda. A
 * problem in the data or in an answer stops the build with a ParadaEmissao carrying the message to
 * show.
 */
#include "sales/fiscal/NotaVenda.h"

#include <map>
#include <set>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/codes/fscConversaoImpostos.h"
#include "fiscal/lookups/RUDaIBPTax.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/ImpostosItemNota.h"

namespace vendas::fiscal {

using namespace ::fiscal;
using rtl::Decimal;

namespace {

constexpr const char* kCR = "\r";
constexpr const char* kInfo = "Informação do Sistema";

// A NULL column counts as zero, so optional amounts can be summed without a check.
Decimal dec(const db::Field& v) { return v.isNull() ? Decimal() : v.asDecimal(); }
Decimal cem() { return Decimal::fromInt(100); }
Decimal pct(Decimal base, Decimal taxa, int casas = 2) { return base.percent(taxa, casas); }
std::string apara(const std::string& s) { return rtl::Trim(s); }
// The result is a number, so leading zeros are lost: a postal code 01310-100 becomes 1310100. Text
// that is not a number gives 0.
int inteiro(const std::string& s) { return static_cast<int>(rtl::StrToInt64Def(lib::RemoveMascara(s), 0)); }

// The setting is read in plain form first and then in display form; a missing or unreadable one
// gives `padrao`. That default is dereferenced unchecked, so it must be a valid plain number such
// as "0.65".
Decimal configuracaoDecimal(db::Connection& c, const std::string& chave, const char* padrao) {
  const std::string v = apara(lib::RetornaConfiguracao(c, chave));
  if (auto d = Decimal::parsePlain(v)) return *d;
  if (auto d = Decimal::parseDisplay(v)) return *d;
  return *Decimal::parsePlain(padrao);
}

struct Estado {
  Decimal icms, icms1, fcp;
};
std::optional<Estado> estado(db::Connection& c, const std::string& uf) {
  auto r = c.query("SELECT Icms, Icms1, FCP FROM testado WHERE Estado = :pE LIMIT 1", {{"pE", uf}});
  // An unknown or empty state gives no value instead of zero rates, so the caller can tell the two
  // apart.
  if (r.empty() || uf.empty()) return std::nullopt;
  return Estado{dec(r[0]["Icms"]), dec(r[0]["Icms1"]), dec(r[0]["FCP"])};
}

// The whole text has to match. An unknown regime keeps the value passed in, which for the emitter
// is the one already in the note.
TfscCRT crtDe(const std::string& regime, TfscCRT padrao) {
  if (regime == "01 - SIMPLES NACIONAL") return crtSimplesNacional;
  if (regime == "02 - SIMPLES NACIONAL - EXCESSO DE SUBLIMITE DA RECEITA BRUTA") return crtSimplesExcessoReceita;
  if (regime == "03 - REGIME NORMAL") return crtRegimeNormal;
  return padrao;
}

// A company above the Simples revenue limit is still treated as Simples here, so its items take
// CSOSN codes and not CST.
bool simples(TfscCRT crt) { return crt == crtSimplesNacional || crt == crtSimplesExcessoReceita; }

// The product's or company's tax codes by the listed texts only.
void aplicaCST(TICMS& icms, TfscCRT crt, const std::string& texto) {
  static const std::set<std::string> csosn{"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
  static const std::set<std::string> cst{"00", "10", "20", "30", "40", "41", "45",
                                         "50", "51", "60", "70", "80", "81", "90"};
  bool ok = false;
  // The regime decides which list applies. "102" under crtRegimeNormal, or "00" under Simples,
  // matches no branch and leaves the code as it was.
  if (simples(crt) && csosn.count(texto)) {
    const auto v = StrToCSOSNIcms(ok, texto);
    if (ok) icms.CSOSN = v;
  } else if (crt == crtRegimeNormal && cst.count(texto)) {
    const auto v = StrToCSTIcms(ok, texto);
    if (ok) icms.CST = v;
  }
}

void aplicaPisCofins(TImposto& imp, const std::string& texto) {
  static const std::set<std::string> validos{"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "99"};
  // A product without a code gets "49". A code outside the list, such as "50", changes neither PIS
  // nor COFINS.
  const std::string t = texto.empty() ? "49" : texto;
  if (!validos.count(t)) return;
  bool ok = false;
  const auto p = StrToCstPis(ok, t);
  if (ok) imp.PIS.CST = p;
  const auto f = StrToCstCofins(ok, t);
  if (ok) imp.COFINS.CST = f;
}

void enderecoEmitente(TEndereco& e, const db::Row& emp) {
  e.fone = emp["Telefone"].asString();
  e.CEP = inteiro(emp["Cep"].asString());
  e.xLgr = emp["Rua"].asString();
  e.nro = emp["Numero"].asString();
  e.xCpl = emp["Complemento"].asString();
  e.xBairro = emp["Bairro"].asString();
  e.cMun = inteiro(emp["CodigoMunicipio"].asString());
  e.xMun = emp["Cidade"].asString();
  e.UF = emp["Estado"].asString();
  e.cPais = 1058;
  e.xPais = "BRASIL";
}

// The customer's address from the columns prefixed "cli_" of the sale's row.
void enderecoCliente(TEndereco& e, const db::Row& cli) {
  e.fone = cli["cli_Telefone"].asString();
  e.CEP = inteiro(cli["cli_Cep"].asString());
  e.xLgr = cli["cli_Endereco"].asString();
  e.nro = cli["cli_Numero"].asString();
  e.xCpl = cli["cli_Complemento"].asString();
  e.xBairro = cli["cli_Bairro"].asString();
  e.cMun = inteiro(cli["cli_CodigoMunicipio"].asString());
  e.xMun = cli["cli_Cidade"].asString();
  e.UF = cli["cli_Estado"].asString();
  e.cPais = 1058;
  e.xPais = "BRASIL";
}

std::string soma(Decimal v) { return v.display(2); }

std::string digitos(const std::string& s) {
  std::string r;
  for (char ch : s)
    if (ch >= '0' && ch <= '9') r += ch;
  return r;
}

std::optional<std::string> pergunta(const std::string& titulo, const std::string& texto, const std::string& padrao = {}) {
  return ui::inputBox(titulo, texto, padrao);
}

}  // namespace

// Any other text leaves modFrete as it was. The freight mode is set before the carrier is looked
// at, so a sale without a carrier still gets it.
void TransporteNota(db::Connection& c, const std::string& tipoFrete, std::int64_t transportadora, TNFe& n) {
  if (tipoFrete == "0") n.Transp.modFrete = mfContaEmitente;
  if (tipoFrete == "1") n.Transp.modFrete = mfContaDestinatario;
  if (tipoFrete == "2") n.Transp.modFrete = mfContaTerceiros;
  if (tipoFrete == "9") n.Transp.modFrete = mfSemFrete;
  // Below 1 means that the sale has no carrier. A carrier that is given but not found stops the
  // issue, because the note would otherwise go out without it.
  if (transportadora < 1) return;
  const auto tr = c.query("SELECT * FROM ttransp WHERE Controle = :pC", {{"pC", transportadora}});
  if (tr.empty())
    throw ParadaEmissao("Transportadora: Controle " + std::to_string(transportadora) +
                            "\rErro: Cadastro da determinada Transportadora não localizado.\rSolução: corrija no "
                            "Cadastro de Transportadora e depois tente novamente.",
                        kInfo);
  auto& x = n.Transp.Transporta;
  x.CNPJCPF = lib::RemoveMascara(tr[0]["CpfCnpj"].asString());
  x.xNome = tr[0]["Nome"].asString();
  x.IE = lib::RemoveMascara(tr[0]["RgInscEst"].asString());
  x.xEnder = tr[0]["Endereco"].asString();
  x.xMun = tr[0]["Cidade"].asString();
  x.UF = tr[0]["Estado"].asString();
}


// The default is written in plain form, with a point, as configuracaoDecimal requires.
Decimal AliquotaPIS(db::Connection& c) { return configuracaoDecimal(c, "NFeAliquotaPIS", "0.65"); }
Decimal AliquotaCOFINS(db::Connection& c) { return configuracaoDecimal(c, "NFeAliquotaCOFINS", "3.00"); }

ResponsavelTecnico ResponsavelTecnicoInstalacao(db::Connection& c) {
  // CNPJ and phone are reduced to digits. If the CNPJ comes out empty and this result is passed in
  // DadosNota, MontaNotaVenda leaves the whole group out.
  return {digitos(lib::RetornaConfiguracao(c, "ResponsavelTecnicoCNPJ")),
          lib::RetornaConfiguracao(c, "ResponsavelTecnicoContato"),
          lib::RetornaConfiguracao(c, "ResponsavelTecnicoEmail"),
          digitos(lib::RetornaConfiguracao(c, "ResponsavelTecnicoFone"))};
}

// One share per item with two decimals, in item order. MontaNotaVenda reads the shares by item
// index, so `itens` must be the number of items written. With no items the list is empty and its
// loop does not run.
std::vector<Decimal> Rateio(Decimal valor, int itens) {
  if (itens < 1) return {};
  return valor.shares(itens, 2);
}

// The text must match exactly, without accents and with the spelling used in the table. "CARTÃO DE
// CRÉDITO", like an empty text, falls to fpOutro.
TfscFormaPagamento FormaPagamentoFiscal(const std::string& m) {
  static const std::map<std::string, TfscFormaPagamento> t{
      {"DINHEIRO", fpDinheiro},
      {"CHEQUE", fpCheque},
      {"CARTAO DE CREDITO", fpCartaoCredito},
      {"CARTAO DE DEBITO", fpCartaoDebito},
      {"CREDITO LOJA", fpCreditoLoja},
      {"VALE ALIMENTACAO", fpValeAlimentacao},
      {"VALE REFEICAO", fpValeRefeicao},
      {"VALE PRESENTE", fpValePresente},
      {"VALE COMBUSTIVEL", fpValeCombustivel},
      {"DUPLICATA MERCANTIL", fpDuplicataMercantil},
      {"BOLETO BANCARIO", fpBoletoBancario},
      {"DEPOSITO BANCARIO", fpDepositoBancario},
      {"PAGAMENTO INSTANTANEO", fpPagamentoInstantaneo},
      {"TRANSFERENCIA BANCARIO", fpTransfBancario},
      {"PROGRAMA FIDELIDADE", fpProgramaFidelidade},
      {"SEM PAGAMENTO", fpSemPagamento},
      {"REGIME ESPECIAL", fpRegimeEspecial}};
  const auto i = t.find(m);
  return i == t.end() ? fpOutro : i->second;
}

void PagamentosNota(db::Connection& c, const std::string& documento, const std::string& numero, bool umaEntrada,
                    TNFe& n) {
  // The largest payment comes first, which the single-entry case below relies on. The LEFT JOIN
  // keeps a payment whose type is not registered; its empty text becomes fpOutro.
  auto linhas = c.query(
      "SELECT r.Valor, t.MeioPgtFiscal FROM trecebimento r LEFT JOIN ttipopagamento t ON r.TipoPagamento = "
      "t.Controle WHERE r.Documento = :pD AND r.Numero = :pN ORDER BY r.Valor DESC, r.Controle",
      {{"pD", documento}, {"pN", numero}});
  if (linhas.empty())
    throw ParadaEmissao("É obrigatorio informar a forma de pagamento.", "Mensagem do sistema", ui::Icon::Exclamation);
  // Read from the totals, so MontaNotaVenda must have filled them before this call.
  const Decimal vNF = n.Total.ICMSTot.vNF;
  // One entry takes the means of the largest payment and the whole note total. With 60 in cash and
  // 40 by card on a note of 100, it writes cash 100. No change is computed.
  if (umaEntrada) {
    auto& p = n.pag.New();
    p.tPag = FormaPagamentoFiscal(linhas[0]["MeioPgtFiscal"].asString());
    p.vPag = vNF;
    p.tpIntegra = tiPagNaoIntegrado;
    return;
  }
  Decimal total;
  for (const auto& l : linhas) {
    auto& p = n.pag.New();
    p.tPag = FormaPagamentoFiscal(l["MeioPgtFiscal"].asString());
    p.vPag = dec(l["Valor"]);
    p.tpIntegra = tiPagNaoIntegrado;
    total += p.vPag;
  }
  // Payments of 70 and 50 on a note of 100 give a change of 20. Payments that add up to less than
  // the total leave vTroco alone.
  if (total > vNF) n.pag.vTroco = total - vNF;
}

void MontaNotaVenda(db::Connection& c, const std::string& documento, const std::string& numero, const DadosNota& d,
                    TNFe& n) {
  // The model splits most of the steps below. Items, references and volumes are appended to `n`,
  // so it should come in fresh; a stop halfway leaves it partly filled and not fit to be sent.
  const bool nfce = d.modelo == 65;
  // The sale with its customer's columns (prefixed "cli_"; null without a registered
  // customer), the company (null without one; its columns named apart from the sale's), the
  // accountant's document and the settings the note reads (a setting without a row reads as
  // empty), in one round trip.
  auto vendas = c.query(
      "SELECT v.DocFiscal, v.DocRef, v.NumRef, v.Cliente, v.Frete, v.Outros, v.Seguro, v.IPI, v.TipoFrete, "
      "v.Transportadora, v.QuantidadeVolume, v.TipoVolume, v.Obs, c.Controle AS cli_Controle, c.Nome AS cli_Nome, "
      "c.CpfCnpj AS cli_CpfCnpj, c.Pessoa AS cli_Pessoa, c.RgInscEst AS cli_RgInscEst, c.Telefone AS cli_Telefone, "
      "c.Cep AS cli_Cep, c.Endereco AS cli_Endereco, c.Numero AS cli_Numero, c.Complemento AS cli_Complemento, "
      "c.Bairro AS cli_Bairro, c.CodigoMunicipio AS cli_CodigoMunicipio, c.Cidade AS cli_Cidade, c.Estado AS "
      "cli_Estado, e.* FROM tvenda v LEFT JOIN tcli c ON c.Controle = v.Cliente LEFT JOIN (SELECT Controle AS "
      "emp_Controle, CNPJ, IE, IM, EmpresaRazaoSocial, Empresa, RegimeTributario, Telefone, Cep, Rua, Numero, "
      "Complemento, Bairro, CodigoMunicipio, Cidade, Estado, CFOPref, CFOPref1, CFOPst, CFOPst1, CSOSNst, CSOSNref, "
      "(SELECT CpfCnpj FROM tcontador WHERE Controle = 1) AS contador_CpfCnpj, "
      "(SELECT Definicao FROM tconfiguracao WHERE Configuracao = 'NF-ePessoaFisicaInformaRG' ORDER BY Controle "
      "LIMIT 1) AS cfg_InformaRG, "
      "(SELECT Definicao FROM tconfiguracao WHERE Configuracao = 'VendaNF-eEnderecoEntrega' ORDER BY Controle "
      "LIMIT 1) AS cfg_EnderecoEntrega, "
      "(SELECT Definicao FROM tconfiguracao WHERE Configuracao = 'VendaNF-eXMLIncluiDuplicatas' ORDER BY Controle "
      "LIMIT 1) AS cfg_IncluiDuplicatas FROM tempresa ORDER BY Controle LIMIT 1) e ON 1 = 1 WHERE v.Documento = :pD "
      "AND v.Numero = :pN",
      {{"pD", documento}, {"pN", numero}});
  if (vendas.empty()) throw ParadaEmissao("Venda não localizada.");
  const db::Row& v = vendas[0];
  if (v["emp_Controle"].isNull()) throw ParadaEmissao("Cadastro da empresa não localizado.");
  // `emp`, `cli` and `v` are the same row. Numero, Cidade or Estado without a prefix are the
  // company's, so a column added to the sale's part of the SELECT must not share a name with one
  // of them.
  const db::Row& emp = v;
  const db::Row* cli = v["cli_Controle"].isNull() ? nullptr : &v;
  // Without a registered customer each field reads as empty, so the checks below need no null test
  // of their own.
  auto campoCli = [&](const char* col) { return cli ? (*cli)[std::string("cli_") + col].asString() : std::string(); };
  const std::string ufEmpresa = emp["Estado"].asString(), ufCliente = campoCli("Estado");
  // Without a customer the state is empty and this is false. The NFC-e therefore does not rely on
  // it when it chooses the CFOP.
  const bool mesmoEstado = ufCliente == ufEmpresa;

  // Identification.
  TIde& ide = n.Ide;
  ide.cNF = d.cNF;
  ide.natOp = d.naturezaOperacao;
  ide.indPag = ipOutras;
  ide.modelo = d.modelo;
  ide.serie = 1;
  ide.nNF = d.nNF;
  ide.dEmi = d.agora;
  ide.dSaiEnt = d.agora;
  ide.hSaiEnt = d.agora;
  ide.tpNF = tnSaida;
  ide.tpEmis = d.tpEmis;
  ide.tpAmb = d.tpAmb;
  ide.verProc = d.verProc;
  ide.cUF = StrToCodigoUF(ufEmpresa);
  ide.cMunFG = inteiro(emp["CodigoMunicipio"].asString());
  ide.finNFe = fnNormal;
  ide.tpImp = nfce ? tiNFCe : tiRetrato;
  ide.indPres = pcPresencial;
  // On an NF-e this depends on the customer and is set with the recipient.
  if (nfce) ide.indFinal = cfConsumidorFinal;
  if (d.tpEmis != teNormal) {
    // A note issued outside the normal form says since when and why.
    ide.dhCont = d.agora;
    ide.xJust = "Falha de comunicacao com o servico de autorizacao da SEFAZ";
  }
  if (!d.respTec.cnpj.empty()) {
    n.infRespTec.CNPJ = d.respTec.cnpj;
    n.infRespTec.xContato = d.respTec.contato;
    n.infRespTec.email = d.respTec.email;
    n.infRespTec.fone = d.respTec.fone;
  }

  // Referenced document (NF-e only).
  bool referencia = false;
  if (!nfce) {
    const std::string docFiscal = v["DocFiscal"].asString(), docRef = v["DocRef"].asString();
    // A consumer document already issued for the sale takes precedence over the reference typed in
    // the sale. If no access key is found in its archived XML, the note goes on as one without a
    // reference.
    if (docFiscal == "NFC-E" || docFiscal == "CF-E") {
      const auto a = ArquivoFiscalVenda(c, documento, numero, docFiscal);
      const std::string chave = a ? ChaveDoXml(a->xml) : std::string();
      if (!chave.empty()) {
        ide.NFref.New().refNFe = chave;
        referencia = true;
      }
    } else if (docRef == "NF-E" && v["NumRef"].asString().size() == 44) {
      // An NF-e the sale refers to by its access key.
      ide.NFref.New().refNFe = v["NumRef"].asString();
      referencia = true;
    } else if (docRef == "NF") {
      auto& r = ide.NFref.New();
      r.RefNF.cUF = ide.cUF;
      // The suggested date is thirty days before the issue. No answer, or text that is not a date,
      // stops the issue.
      const auto data = pergunta("Informe o data da emissão", "Informe o data da emissão da Nota Fiscal Antiga",
                                 rtl::DateToStr(d.agora.date.addDays(-30)));
      const auto dtLida = data ? rtl::TryStrToDate(*data, d.agora.date) : std::nullopt;
      if (!dtLida) throw ParadaEmissao("'" + data.value_or("") + "' não é uma data válida.");
      // Two digits of the year and two of the month: 5 March 2024 gives "2403".
      r.RefNF.AAMM = lib::CompletaZeros(std::to_string(dtLida->year % 100), 2) + lib::CompletaZeros(std::to_string(dtLida->month), 2);
      r.RefNF.CNPJ = lib::RemoveMascara(pergunta("Informe o Cnpj do emitente da nota antiga",
                                                 "Informe o Cnpj do emitente da nota antiga").value_or(""));
      // Model and serial number must be plain digits. An empty or missing answer stops the issue
      // instead of passing as 0.
      auto inteiroDe = [](const std::optional<std::string>& s) {
        const std::string t = apara(s.value_or(""));
        if (t.empty() || !lib::ContemSomenteNumeros(t)) throw ParadaEmissao("'" + t + "' não é um valor inteiro válido.");
        return static_cast<int>(rtl::StrToInt64Def(t, 0));
      };
      r.RefNF.modelo = inteiroDe(pergunta("Informe o modelo da nota fiscal antiga", "Informe o modelo da nota fiscal antiga"));
      r.RefNF.serie = inteiroDe(pergunta("Informe a serie da nota fiscal antiga", "Informe a serie da nota fiscal antiga"));
      r.RefNF.nNF = inteiro(v["NumRef"].asString());
      referencia = true;
    } else if (docRef == "CF") {
      auto& r = ide.NFref.New();
      r.RefECF.modelo = ECFModRef2D;
      r.RefECF.nECF = pergunta("Informe o numero do ECF exemplo: 001", "Informe o numero do ECF exemplo: 001", "001")
                          .value_or("001");
      r.RefECF.nCOO = v["NumRef"].asString();
      referencia = true;
    }
  }

  // Emitter.
  n.Emit.CNPJCPF = lib::RemoveMascara(emp["CNPJ"].asString());
  n.Emit.IE = lib::RemoveMascara(emp["IE"].asString());
  n.Emit.xNome = emp["EmpresaRazaoSocial"].asString();
  n.Emit.xFant = emp["Empresa"].asString();
  enderecoEmitente(n.Emit.EnderEmit, emp);
  n.Emit.IM = emp["IM"].asString();
  n.Emit.CRT = crtDe(emp["RegimeTributario"].asString(), n.Emit.CRT);
  const TfscCRT crt = n.Emit.CRT;

  // Recipient.
  const std::string nomeCli = campoCli("Nome");
  // Throws in every case. The code after its calls counts on that.
  auto paradaCliente = [&](const std::string& erro, const std::string& sep = kCR) {
    throw ParadaEmissao("Cliente: " + nomeCli + sep + erro + sep +
                            "Solução: corrija no Cadastro de Clientes e depois tente novamente.",
                        nfce ? kInfo : "Mensagem do sistema");
  };
  if (nfce) {
    // Only a two-letter state is compared, so a customer without one may still receive an NFC-e,
    // while a customer from SP buying from a company in MG is stopped.
    if (ufCliente.size() == 2 && ufCliente != ufEmpresa)
      throw ParadaEmissao("Cliente: " + nomeCli + "\r\rErro: é vedada a emissão de NFC-e para cliente de fora do estado."
                          "\r\rSolução: corrija no Cadastro de Clientes ou emita uma NF-e conforme a legislação vigente determina.",
                          kInfo);
    n.Dest.indIEDest = inNaoContribuinte;
    const std::string doc = campoCli("CpfCnpj");
    // A customer with a valid CPF or CNPJ is written with name and address. Otherwise the document
    // is asked for and may be left empty, and the note then goes out without an identified
    // recipient.
    if (cli && (lib::ValidaCNPJ(doc) || lib::ValidaCPF(doc))) {
      n.Dest.CNPJCPF = lib::RemoveMascara(doc);
      n.Dest.xNome = nomeCli;
      enderecoCliente(n.Dest.EnderDest, *cli);
    } else {
      const std::string resp = apara(pergunta("Informe o CPF ou CNPJ do cliente (Opcional)",
                                              "Informe o CPF ou CNPJ do cliente (Opcional)").value_or(""));
      if (!resp.empty()) {
        if (!lib::ValidaCNPJ(resp) && !lib::ValidaCPF(resp)) throw ParadaEmissao("CPF ou CNPJ invalido, tente novamente.");
        n.Dest.CNPJCPF = lib::RemoveMascara(resp);
        // The name is cut to 60 bytes, and no address is written in this case.
        n.Dest.xNome = nomeCli.substr(0, 60);
      }
    }
  } else {
    n.Dest.CNPJCPF = lib::RemoveMascara(campoCli("CpfCnpj"));
    const std::string pessoa = campoCli("Pessoa"), ie = campoCli("RgInscEst");
    // This stop also covers a sale without a customer, and so allows `cli` to be dereferenced
    // further down.
    if (!cli || (*cli)["cli_Pessoa"].isNull()) paradaCliente("Erro: campo CPF - CNPJ incompleto ou faltante.");
    // Only a company with a state registration number becomes a contributor and not a final
    // consumer; the other listed cases are final consumers. The two fields also decide the
    // interstate difference in the item loop, which requires inNaoContribuinte, so an "ISENTO"
    // company is left out of it. A Pessoa other than "J" or "F" leaves both as they were.
    if (pessoa == "J" && ie == "ISENTO") {
      n.Dest.indIEDest = inIsento;
      ide.indFinal = cfConsumidorFinal;
    } else if (pessoa == "J" && !ie.empty()) {
      n.Dest.indIEDest = inContribuinte;
      n.Dest.IE = lib::RemoveMascara(ie);
      ide.indFinal = cfNao;
    } else if (pessoa == "J") {
      n.Dest.indIEDest = inNaoContribuinte;
      ide.indFinal = cfConsumidorFinal;
    } else if (pessoa == "F") {
      n.Dest.indIEDest = inNaoContribuinte;
      if (emp["cfg_InformaRG"].asString() == "SIM") n.Dest.IE = lib::RemoveMascara(ie);
      ide.indFinal = cfConsumidorFinal;
    }
    n.Dest.xNome = nomeCli;
    // Checked on the text because the conversion to a number would turn a blank code into 0
    // without complaint.
    if (campoCli("CodigoMunicipio").size() != 7) paradaCliente("Erro: campo Codigo do Municipio incompleto ou faltante.");
    enderecoCliente(n.Dest.EnderDest, *cli);
    // The items read this to choose the interstate ICMS, so it has to be set before the loop.
    ide.idDest = mesmoEstado ? doInterna : doInterestadual;

    // Delivery place.
    const std::string entrega = emp["cfg_EnderecoEntrega"].asString();
    // "0" delivers to the company's own address and "1" to the customer's. Any other value,
    // including a missing setting, writes no delivery place.
    if (entrega == "0" || entrega == "1") {
      const bool daEmpresa = entrega == "0";
      auto& e = n.Entrega;
      e.CNPJCPF = n.Dest.CNPJCPF;
      e.xLgr = daEmpresa ? emp["Rua"].asString() : campoCli("Endereco");
      e.nro = daEmpresa ? emp["Numero"].asString() : campoCli("Numero");
      e.xCpl = daEmpresa ? emp["Complemento"].asString() : campoCli("Complemento");
      e.xBairro = daEmpresa ? emp["Bairro"].asString() : campoCli("Bairro");
      e.cMun = inteiro(daEmpresa ? emp["CodigoMunicipio"].asString() : campoCli("CodigoMunicipio"));
      e.xMun = daEmpresa ? emp["Cidade"].asString() : campoCli("Cidade");
      e.UF = daEmpresa ? ufEmpresa : ufCliente;
    }
    // The accountant may download the XML.
    const std::string contador = lib::RemoveMascara(emp["contador_CpfCnpj"].asString());
    if (lib::ValidaCNPJ(contador) || lib::ValidaCPF(contador)) n.autXML.New().CNPJCPF = contador;
  }

  // Items, each with its product's columns (prefixed "p_"; a product not registered
  // leaves them null) and, on an NF-e, the customer's order of its number (the last one
  // recorded), in one read.
  std::string sqlItens =
      "SELECT i.NumMaterial, i.Produto, i.Quantidade, i.Custo, i.Total, i.VlrDesconto, i.NumItem, p.Controle AS "
      "p_Controle, p.TipoItemSped AS p_TipoItemSped, p.ST AS p_ST, p.Peso AS p_Peso, p.CFOP AS p_CFOP, p.CFOP1 AS "
      "p_CFOP1, p.NCM AS p_NCM, p.CST AS p_CST, p.CEST AS p_CEST, p.Origem AS p_Origem, p.Unidade AS p_Unidade, "
      "p.CodigoBarras AS p_CodigoBarras, p.MVA AS p_MVA, p.ICMS AS p_ICMS, p.CSTpiscofins AS p_CSTpiscofins, "
      "p.CSTipi AS p_CSTipi, p.IPI AS p_IPI";
  // A subquery in the column list can return only one value, so order and item number travel
  // joined by a tab and are split again in the loop. COALESCE is needed because CONCAT gives NULL
  // as soon as one part is NULL.
  if (!nfce)
    sqlItens +=
        ", (SELECT CONCAT(COALESCE(f.Pedido, ''), CHAR(9), COALESCE(f.ItemPedido, '')) FROM tvendanfeped f WHERE "
        "f.Documento = i.Documento AND f.Numero = i.Numero AND f.NumItem = i.NumItem ORDER BY f.Controle DESC LIMIT 1) "
        "AS ped_Pedido";
  sqlItens += " FROM titemvenda i LEFT JOIN tproduto p ON p.Controle = i.NumMaterial WHERE i.Documento = :pD AND "
              "i.Numero = :pN";
  // The NULL test is needed: in SQL, NULL <> '09' is not true, so items without a TIS would drop
  // out together with the services.
  if (!d.servicosJuntos) sqlItens += " AND (i.TIS IS NULL OR i.TIS <> '09')";
  // This order fixes the nItem numbers and which share of the header charges each item gets.
  sqlItens += " ORDER BY i.NumItem, i.Controle";
  auto itens = c.query(sqlItens, {{"pD", documento}, {"pN", numero}});

  // Counts only the rows selected, so services left out of this note take no share of freight,
  // insurance or other charges.
  const int nItens = static_cast<int>(itens.size());
  // Freight, insurance and other charges of the header spread over the items written.
  const Decimal frete = dec(v["Frete"]), outros = dec(v["Outros"]), seguro = dec(v["Seguro"]);
  const auto fretes = Rateio(frete, nItens), outrosItem = Rateio(outros, nItens), seguros = Rateio(seguro, nItens);
  std::optional<Estado> estCli;
  // A state that is not found also gives an empty result, so a separate flag records that the
  // search was made and keeps it from running again for each item.
  bool estCliLido = false;
  auto estadoCliente = [&]() -> std::optional<Estado> {
    if (!estCliLido) estCli = estado(c, ufCliente), estCliLido = true;
    return estCli;
  };
  Decimal peso, bruto, vBC, vICMS, vBCST, vST, vPIS, vCOFINS, vPISServ, vCOFINSServ, vIPI, vSeg, vOutro, vFrete,
      vFCPUFDest, vICMSUFDest, descGoods, descServ, vServ, vISS, fed, est, mun;
  for (int i = 0; i < nItens; ++i) {
    const db::Row& it = itens[i];
    const std::string nomeItem = it["Produto"].asString();
    const Decimal total = dec(it["Total"]), desconto = dec(it["VlrDesconto"]), qtd = dec(it["Quantidade"]);
    const std::string sep = nfce ? "\r\r" : kCR;
    // Throws in every case, so the lines after a check can rely on what it tested.
    auto parada = [&](const std::string& prefixo, const std::string& erro, const std::string& s) {
      throw ParadaEmissao(prefixo + nomeItem + s + erro + s +
                              "Solução: corrija no Cadastro de Produtos e depois tente novamente.",
                          kInfo);
    };
    // Every line of the sale is an item: one whose product is gone stops the issue.
    if (it["p_Controle"].isNull()) parada("Produto: ", "Erro: campo Tipo Item Sped invalido, incompleto ou faltante.", sep);
    const db::Row& p = it;
    auto col = [&](const char* nome) { return apara(p[std::string("p_") + nome].asString()); };
    // The first two characters decide: "09" is a service. It then takes the ISSQN group, not ICMS
    // or IPI, and feeds separate totals.
    const bool servico = col("TipoItemSped").substr(0, 2) == "09";
    const bool st = col("ST") == "SIM";
    const bool comRef = referencia && !servico;
    // The sum of quantity times unit weight is later suggested as the net and gross weight.
    peso += qtd.times(dec(p["p_Peso"]), 4);
    // The item's Total is already net of discount, so adding the discount back gives the gross: a
    // Total of 90 with a discount of 10 counts as 100.
    bruto += total + desconto;

    // b. CFOP
    std::string cfop;
    if (comRef) {
      cfop = mesmoEstado ? emp["CFOPref"].asString() : emp["CFOPref1"].asString();
    } else {
      // An NFC-e uses the in-state CFOP even with no customer. An item under substitution takes
      // its CFOP from the company, any other from the product.
      const bool dentro = nfce || mesmoEstado;
      cfop = st ? (dentro ? emp["CFOPst"].asString() : emp["CFOPst1"].asString())
                : (dentro ? col("CFOP") : col("CFOP1"));
      cfop = apara(cfop);
      if (cfop.size() != 4) parada("Produto: ", "Erro: campo CFOP invalido,incompleto ou faltante.", sep);
    }
    // c, d. NCM (NBS for a service) and its tax-burden rates.
    const std::string ncm = col("NCM");
    const std::string prefixoNcm = servico ? "Serviço: " : "Produto: ";
    if (ncm.size() < 4)
      parada(prefixoNcm, servico ? "Erro: campo NBS incompleto ou faltante." : "Erro: campo NCM incompleto ou faltante.", sep);
    // Without a tax table every item stops here. Past this check `taxa` is not null, which the
    // approximate taxes at the end of the loop depend on.
    const TRUDaIBPTaxRegistro* taxa = d.ibpt ? d.ibpt->Procurar(ncm) : nullptr;
    if (!taxa)
      parada(prefixoNcm,
             servico ? "Erro: campo NBS não encontrado na tabela IBPTax." : "Erro: campo NCM não encontrado na tabela IBPTax.",
             sep);
    // e. CST / CSOSN
    std::string cst;
    // With a reference, a company customer gets the code from the company's settings and a person
    // gets "400". For any other Pessoa the text is empty and aplicaCST leaves the code alone.
    if (comRef)
      cst = campoCli("Pessoa") == "J" ? emp["CSOSNref"].asString() : campoCli("Pessoa") == "F" ? "400" : "";
    else {
      cst = apara(st ? emp["CSOSNst"].asString() : col("CST"));
      if (cst.size() < 2)
        parada("Produto: ",
               nfce ? "Erro: campo CST ou CSOSN invalido,incompleto ou faltante."
                    : "Erro: campo CST ou CSOSN invalido, incompleto ou faltante.",
               sep);
    }
    // f, g, h.
    const std::string cest = col("CEST");
    // The CEST is optional, but when given it must have exactly 7 characters.
    if (!cest.empty() && cest.size() != 7) parada("Produto: ", "Erro: campo CEST invalido ou incompleto.", kCR);
    const std::string origem = col("Origem");
    if (origem.size() != 1) parada("Produto: ", "Erro: campo Origem invalido, incompleto ou faltante.", sep);
    if (col("Unidade").size() < 2) parada("Produto: ", "Erro: campo Unidade invalido,incompleto ou faltante.", sep);
    if (col("TipoItemSped").substr(0, 2).size() != 2)
      parada("Produto: ",
             nfce ? "Erro: campo Tipo Item Sped invalido,incompleto ou faltante."
                  : "Erro: campo Tipo Item Sped invalido, incompleto ou faltante.",
             sep);

    // i. Product.
    TDetCollectionItem& det = n.Det.New();
    TProd& pr = det.Prod;
    pr.nItem = i + 1;
    pr.cProd = it["NumMaterial"].asString();
    const std::string barras = col("CodigoBarras");
    // A bar code that is not a valid GTIN is written as having none.
    pr.cEAN = p["p_CodigoBarras"].isNull() || barras == "SEM GTIN" || !lib::ValidaGTIN(barras) ? "SEM GTIN" : barras;
    pr.xProd = nomeItem;
    // The product's NCM column holds the NBS code for a service, so that code is used for the tax
    // table and not written as an NCM.
    pr.NCM = servico ? "00000000" : ncm;
    pr.CEST = cest;
    pr.CFOP = cfop;
    pr.uCom = pr.uTrib = col("Unidade");
    pr.qCom = pr.qTrib = qtd;
    pr.vUnCom = pr.vUnTrib = dec(it["Custo"]);
    // The gross value, with the discount shown apart in vDesc. A Total of 90 with a discount of 10
    // writes 100 and 10.
    pr.vProd = total + desconto;
    pr.cEANTrib = pr.cEAN;
    if (frete.isPositive()) pr.vFrete = fretes[i];
    pr.vSeg = seguros[i];
    pr.vDesc = desconto;
    pr.vOutro = outrosItem[i];
    vFrete += pr.vFrete;
    vSeg += pr.vSeg;
    vOutro += pr.vOutro;
    (servico ? descServ : descGoods) += desconto;
    // "4500", a tab and "2" give order 4500 and item 2. The query puts the tab in even when both
    // parts are empty, so the split finds one.
    if (!nfce && !it["ped_Pedido"].isNull()) {
      const std::string ped = it["ped_Pedido"].asString();
      const auto tab = ped.find('\t');
      pr.xPed = ped.substr(0, tab);
      pr.nItemPed = ped.substr(tab + 1);
    }
    // j. Fuel.
    if (!nfce && (cfop == "5656" || cfop == "6656")) {
      pr.comb.descANP = pergunta("Digite a descrição ANP (Obrigatorio)", "Digite a descrição ANP (Obrigatorio)").value_or("");
      pr.comb.UFcons = ufCliente;
      const std::string anp = apara(pergunta("Digite o codigo ANP (Obrigatorio)", "Digite o codigo ANP (Obrigatorio)").value_or(""));
      if (anp.empty() || !lib::ContemSomenteNumeros(anp)) throw ParadaEmissao("'" + anp + "' não é um valor inteiro válido.");
      pr.comb.cProdANP = static_cast<int>(rtl::StrToInt64Def(anp, 0));
    }

    // k. ICMS, substitution and, l., the interstate difference of a final consumer, each
    // item's groups holding only what its CST or CSOSN carries.
    TICMS& icms = det.Imposto.ICMS;
    // The tax code is set first because CalculaICMSItem receives it inside det.Imposto and not in
    // `op`.
    aplicaCST(icms, crt, cst);
    bool okOrig = false;
    if (origem >= "0" && origem <= "7") {
      const auto o = StrToOrigemMercadoria(okOrig, origem);
      if (okOrig) icms.orig = o;
    }
    icms.modBC = dbiMargemValorAgregado;
    icms.modBCST = dbisMargemValorAgregado;
    if (!servico) {
      OperacaoICMS op;
      op.crt = crt;
      op.interestadual = ide.idDest == doInterestadual;
      op.ufOrigem = ufEmpresa;
      op.ufDestino = ufCliente;
      // The length check above leaves exactly one character, so "3" becomes 3.
      op.origem = origem[0] - '0';
      op.aliquotaProduto = dec(p["p_ICMS"]);
      // The product's ST mark alone is not enough: the CFOP must be 5403 or 6403 and the note must
      // have no reference. Otherwise the calculation runs with substitution off.
      op.substituicao = st && (cfop == "5403" || cfop == "6403") && !referencia;
      op.mva = dec(p["p_MVA"]);
      op.semPropria = referencia;
      // The difference is asked for only when everything holds at once: an NF-e, an emitter in the
      // normal regime, a customer in another state, and a final consumer who is not a contributor.
      op.difal = !nfce && crt == crtRegimeNormal && ide.idDest == doInterestadual &&
                 ide.indFinal == cfConsumidorFinal && n.Dest.indIEDest == inNaoContribuinte;
      // The state's rates are needed only in these two cases. If the state is not registered, the
      // rates in `op` keep their initial values.
      if (op.substituicao || op.difal) {
        if (const auto e = estadoCliente()) {
          op.internaDestino = e->icms;
          op.fcpDestino = e->fcp;
        }
      }
      // A failed calculation is turned into a stop that names the product and points to the
      // state's registration, where the rates come from.
      try {
        CalculaICMSItem(op, total, det.Imposto);
      } catch (const std::runtime_error& e) {
        throw ParadaEmissao(std::string("Produto: ") + nomeItem + kCR + e.what() + kCR +
                                "Solução: corrija no Cadastro de Estados e depois tente novamente.",
                            kInfo);
      }
      vBC += icms.vBC;
      vICMS += icms.vICMS;
      vBCST += icms.vBCST;
      vST += icms.vICMSST;
      vFCPUFDest += det.Imposto.ICMSUFDest.vFCPUFDest;
      vICMSUFDest += det.Imposto.ICMSUFDest.vICMSUFDest;
    }
    // IPI of an NF-e item, from the product's settings.
    if (!nfce && !servico && !col("CSTipi").empty()) {
      bool okIpi = false;
      const auto cstIpi = StrToCstIpi(okIpi, col("CSTipi"));
      if (okIpi) {
        auto& ipi = det.Imposto.IPI;
        ipi.CST = cstIpi;
        ipi.cEnq = "999";
        // Only these four codes carry a base, a rate and an amount; 200.00 at 5% gives 10.00.
        // Other codes write just the code and cEnq. The amount is added to the note's total, so
        // the customer pays it.
        if (cstIpi == ipi00 || cstIpi == ipi49 || cstIpi == ipi50 || cstIpi == ipi99) {
          ipi.vBC = total;
          ipi.pIPI = dec(p["p_IPI"]);
          ipi.vIPI = pct(total, ipi.pIPI);
        }
        vIPI += ipi.vIPI;
      }
    }
    // m. PIS and COFINS (the NFC-e keeps the model's).
    if (!nfce) {
      aplicaPisCofins(det.Imposto, col("CSTpiscofins"));
      // Code 04 keeps the base but sets both rates to zero, so the two amounts are zero as well.
      const bool isento = det.Imposto.PIS.CST == pis04;
      // Only the normal regime gets a base and amounts: 1000.00 at 0.65% and 3.00% gives 6.50 and
      // 30.00. In the other regimes the rates are written without them.
      if (crt == crtRegimeNormal) {
        det.Imposto.PIS.vBC = total;
        det.Imposto.COFINS.vBC = total;
        det.Imposto.PIS.pPIS = isento ? Decimal() : d.aliquotaPIS;
        det.Imposto.COFINS.pCOFINS = isento ? Decimal() : d.aliquotaCOFINS;
        det.Imposto.PIS.vPIS = pct(total, det.Imposto.PIS.pPIS);
        det.Imposto.COFINS.vCOFINS = pct(total, det.Imposto.COFINS.pCOFINS);
      } else {
        det.Imposto.PIS.pPIS = d.aliquotaPIS;
        det.Imposto.COFINS.pCOFINS = d.aliquotaCOFINS;
      }
      (servico ? vPISServ : vPIS) += det.Imposto.PIS.vPIS;
      (servico ? vCOFINSServ : vCOFINS) += det.Imposto.COFINS.vCOFINS;
    }
    // n. ISSQN.
    if (servico) {
      // The rate comes from the product's ICMS column, which serves as the ISS rate when the
      // product is a service: 200.00 at 5% gives 10.00.
      auto& iss = det.Imposto.ISSQN;
      iss.cSitTrib = ISSQNcSitTribISENTA;
      iss.vBC = total;
      iss.vAliq = dec(p["p_ICMS"]);
      iss.vISSQN = pct(total, iss.vAliq);
      iss.cMunFG = ide.cMunFG;
      iss.cListServ = d.tipoSistema == "0" ? "01.07" : "14.01";
      vServ += total;
      vISS += iss.vISSQN;
      // Set only when the note has a service, so a note of goods alone carries no service date.
      n.Total.ISSQNtot.dCompet = rtl::DateTime{d.agora.date, {}};
    }
    // o. Approximate taxes.
    const bool nacional = origem == "0" || origem == "3" || origem == "4" || origem == "5";
    fed += total.percent(nacional ? taxa->FederalNacional : taxa->FederalImportado, 4);
    est += total.percent(taxa->Estadual, 4);
    mun += total.percent(taxa->Municipal, 4);
  }

  // Totals.
  TICMSTot& t = n.Total.ICMSTot;
  t.vBC = vBC;
  t.vICMS = vICMS;
  t.vBCST = vBCST;
  t.vST = vST;
  t.vPIS = vPIS;
  t.vCOFINS = vCOFINS;
  t.vFCPUFDest = vFCPUFDest;
  t.vICMSUFDest = vICMSUFDest;
  // Takes the services out at their gross value. Goods of 100 with a discount of 10 and a service
  // of 55 with a discount of 5 make bruto 155, vServ 50 and descServ 5, which leaves 100 here.
  t.vProd = bruto - vServ - descServ;
  t.vFrete = vFrete;
  t.vSeg = vSeg;
  t.vDesc = descGoods + descServ;
  t.vIPI = vIPI;
  t.vOutro = vOutro;
  // What the customer pays: goods and services, freight, insurance, substitution and IPI.
  t.vNF = bruto + t.vFrete + t.vSeg - t.vDesc + t.vOutro + t.vST + t.vIPI;
  // The service value is gross and the tax base below is net: 55 and 50 in the same example.
  n.Total.ISSQNtot.vServ = vServ + descServ;
  n.Total.ISSQNtot.vBC = vServ;
  n.Total.ISSQNtot.vISS = vISS;
  n.Total.ISSQNtot.vPIS = vPISServ;
  n.Total.ISSQNtot.vCOFINS = vCOFINSServ;

  // Transport.
  const std::string tipoFrete = v["TipoFrete"].asString();
  if (nfce) {
    n.Transp.modFrete = mfSemFrete;
  } else {
    TransporteNota(c, tipoFrete, v["Transportadora"].asInt(0), n);
    // "9" is a sale without freight, so it gets no volume and the weights are not asked for.
    if (tipoFrete != "9") {
      auto& vol = n.Transp.Vol.New();
      if (v["QuantidadeVolume"].asInt(0) > 0) vol.qVol = static_cast<int>(v["QuantidadeVolume"].asInt(0));
      if (!v["TipoVolume"].asString().empty()) vol.esp = v["TipoVolume"].asString();
      // The weights are optional: an empty answer is no weight.
      auto pesoDe = [&](const char* texto) {
        // The weight summed from the items is the suggestion, with three decimals. A missing
        // answer falls back to that same weight, while a field cleared by the user means zero.
        const auto r = pergunta(texto, texto, peso.plain(3));
        const std::string s = apara(r.value_or(peso.plain(3)));
        if (s.empty()) return Decimal();
        auto val = Decimal::parsePlain(s);
        // The answer is tried in plain form and then in display form, so either way of writing
        // decimals is accepted. Other text stops the issue.
        if (!val) val = Decimal::parseDisplay(s);
        if (!val) throw ParadaEmissao("'" + s + "' não é um valor numérico válido.");
        return *val;
      };
      vol.pesoL = pesoDe("Digite o Peso Liquido (Opcional)");
      vol.pesoB = pesoDe("Digite o Peso Bruto (Opcional)");
    }

    // Billing.
    n.Cobr.Fat.nFat = numero;
    // Original less discount equals net: 140 plus 15 gives 155, then 15 and 140.
    n.Cobr.Fat.vOrig = t.vNF + t.vDesc;
    n.Cobr.Fat.vDesc = t.vDesc;
    n.Cobr.Fat.vLiq = t.vNF;
    // A sale with a service gets no instalments even when the setting asks for them.
    if (emp["cfg_IncluiDuplicatas"].asString() == "SIM" && !lib::ExisteServico(c, documento, numero)) {
      int k = 0;
      for (const auto& r : c.query("SELECT Vencimento, Total FROM tcontasr WHERE DocOrigem = :pD AND NumOrigem = :pN "
                                   "ORDER BY Vencimento, Controle",
                                   {{"pD", documento}, {"pN", numero}})) {
        auto& dup = n.Cobr.Dup.New();
        // Instalments are numbered by due date, starting at "001".
        dup.nDup = lib::CompletaZeros(std::to_string(++k), 3);
        dup.dVenc = rtl::DateTime{rtl::parseIsoDate(r["Vencimento"].asString()), {}};
        dup.vDup = dec(r["Total"]);
      }
    }
  }

  // Additional information.
  std::string cpl = "Trib aprox R$: " + soma(fed) + " Fed";
  // The state and municipal parts appear only when above zero, while the federal part is written
  // even at zero.
  if (est.isPositive()) cpl += " e " + soma(est) + " Est";
  if (mun.isPositive()) cpl += " e " + soma(mun) + " Mun";
  // The sale's own remarks follow the tax text in the same field. A missing table can reach this
  // line only when the note has no items, since an item would have stopped the build.
  cpl += " Fonte: " + (d.ibpt ? d.ibpt->Fonte + " " + d.ibpt->ChaveArquivo() : std::string(" ")) + ". " + v["Obs"].asString();
  n.InfAdic.infCpl = cpl;
}

}  // namespace vendas::fiscal
