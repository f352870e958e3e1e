/*
 * Tests one note against tables of numbered rejection rules and gathers the messages of the broken
 * ones into a text report. ValidarRegrasDeNegocio drives it: the general table, the table of the
 * note's model, the download authorisations, the item table, then the totals and the payments. A
 * broken rule does not stop the run, so the report can hold several messages, in the order of the
 * tables. The predicates keep no state between them; they see the note, the context and a receipt
 * time computed once per run. ConferirChaveComCampos stands outside the anonymous namespace and
 * also serves rule 502.
 */
#include "fiscal/nfe/RegrasNFe.h"

#include <functional>
#include <vector>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {
namespace {

// Spaces alone count as not filled in. Rules that call empty() directly, such as 229 or 530, look
// at the raw text instead.
bool Branco(const std::string& s) { return Trim(s).empty(); }

// Gives the access key its fixed-width numbers: month 3 in a width of 2 becomes 03.
std::string Zeros(std::int64_t n, std::size_t largura) { return PreencherEsquerda(std::to_string(n), largura); }

// The first two digits of a municipality code as a number.
int UFDoMunicipio(int cMun) {
  // 3550308 gives 35 and 9999999 gives 99, the number LocalDeOutraUF expects for "EX". A code of
  // one digit, 0 included, has no two digits to take and gives -1.
  const std::string t = std::to_string(cMun);
  return t.size() >= 2 ? std::stoi(t.substr(0, 2)) : -1;
}

// The difference in days, positive when a is the later one. The time of day counts as a fraction,
// so 36 hours are 1.5 and a limit of 30.0 is exceeded a moment after the thirtieth day.
double Dias(const rtl::DateTime& a, const rtl::DateTime& b) { return a.toSerial() - b.toSerial(); }

// One rule about the note as a whole. The message starts with the rejection code and is copied to
// the report unchanged.
struct Regra {
  const char* mensagem;
  // Answers true when the note breaks the rule, not when it meets it, so a new predicate must
  // describe the fault. The last argument is the receipt time, which runs ahead of the context's
  // clock.
  std::function<bool(const TNFe&, const TContextoRegras&, const rtl::DateTime& recebimento)> quebrada;
};

// A place without a municipality name is taken as not given and passes. "EX" is left out because
// its code has rules of its own, 513 and 515, which ask for 9999999.
bool LocalInvalido(const TLocal& l) { return l.UF != "EX" && !l.xMun.empty() && !CodigoMunicipioValido(l.cMun); }
// Compares the state in the code with the state in UF: 3550308 with "SP" agrees on 35, with "RJ"
// it does not. "EX" stands for 99, the first two digits of 9999999.
bool LocalDeOutraUF(const TLocal& l) {
  // Without a state or a municipality code there is nothing to compare, so an absent pickup or
  // delivery place passes.
  if (l.UF.empty() || l.cMun <= 0) return false;
  return UFDoMunicipio(l.cMun) != (l.UF == "EX" ? 99 : CodigoUFDaSigla(l.UF));
}

// The rules for both models. Their order here is the order of their messages in the report.
const std::vector<Regra>& RegrasDaNota() {
  // Built on the first call and shared afterwards. The lambdas capture nothing, so an entry must
  // take whatever it needs from its three arguments; anything remembered between calls would leak
  // from one note to the next.
  static const std::vector<Regra> r = {
      {"701-Rejeição: Versão inválida", [](auto& n, auto&, auto&) { return n.infNFe.Versao() < 3.10 - 1e-9; }},
      {"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes",
       [](auto& n, auto&, auto&) { return !ConferirChaveComCampos(n); }},
      {"897-Rejeição: Código numérico em formato inválido ",
       [](auto& n, auto&, auto&) { return !CodigoNumericoValido(n.Ide.cNF, n.Ide.nNF, 8); }},
      {"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora",
       [](auto& n, auto& c, auto&) {
         // Compared as text: municipality 3550308 yields "35" and passes when the context's
         // UFCodigo is 35. The context gives the authority's state, while rule 273 compares the
         // same municipality with the issuer's own UF.
         return std::to_string(n.Emit.EnderEmit.cMun).substr(0, 2) != std::to_string(c.UFCodigo);
       }},
      {"703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento",
       [](auto& n, auto&, auto& rec) { return Dias(n.Ide.dEmi, rec) > 0; }},
      {"228-Rejeição: Data de Emissão muito atrasada",
       [](auto& n, auto&, auto& rec) { return Dias(rec, n.Ide.dEmi) > 30.0; }},
      {"253-Rejeição: Digito Verificador da chave de acesso composta inválida",
       [](auto& n, auto&, auto&) { return !ValidarChaveAcesso(SomenteNumeros(n.infNFe.ID)); }},
      {"270-Rejeição: Código Município do Fato Gerador: dígito inválido",
       [](auto& n, auto&, auto&) { return !CodigoMunicipioValido(n.Ide.cMunFG); }},
      {"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente",
       [](auto& n, auto&, auto&) { return UFDoMunicipio(n.Ide.cMunFG) != CodigoUFDaSigla(n.Emit.EnderEmit.UF); }},
      {"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC",
       [](auto& n, auto& c, auto&) {
         // Looks from the note's side: a contingency type while the component is configured for
         // normal emission. Rules 571 and 713 look from the other side, a component in contingency
         // with a note of another type.
         const auto t = n.Ide.tpEmis;
         return (t == teSCAN || t == teSVCAN || t == teSVCRS) && c.FormaEmissao == teNormal;
       }},
      {"571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN",
       [](auto& n, auto& c, auto&) { return c.FormaEmissao == teSCAN && n.Ide.tpEmis != teSCAN; }},
      {"713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada",
       [](auto& n, auto& c, auto&) {
         // The two SVC types are accepted alike here: with teSVCAN configured, a note of type
         // teSVCRS does not break this rule, while one of type teNormal does.
         return (c.FormaEmissao == teSVCAN || c.FormaEmissao == teSVCRS) && n.Ide.tpEmis != teSVCAN &&
                n.Ide.tpEmis != teSVCRS;
       }},
      {"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do "
       "ambiente do Web Service)",
       [](auto& n, auto& c, auto&) { return c.Ambiente != n.Ide.tpAmb; }},
      {"370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido",
       [](auto& n, auto&, auto&) {
         // The two procEmi values of a nota avulsa are tied to normal emission; other values of
         // procEmi pass whatever the emission type.
         return (n.Ide.procEmi == peAvulsaFisco || n.Ide.procEmi == peAvulsaContribuinte) && n.Ide.tpEmis != teNormal;
       }},
      {"556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal",
       [](auto& n, auto&, auto&) { return n.Ide.tpEmis == teNormal && (!n.Ide.xJust.empty() || !n.Ide.dhCont.isNull()); }},
      {"557-A Justificativa de entrada em contingência deve ser informada",
       [](auto& n, auto&, auto&) {
         const auto t = n.Ide.tpEmis;
         return (t == teContingencia || t == teFSDA || t == teOffLine) && n.Ide.xJust.empty();
       }},
      {"558-Rejeição: Data de entrada em contingência posterior a data de recebimento",
       [](auto& n, auto&, auto& rec) { return !n.Ide.dhCont.isNull() && Dias(n.Ide.dhCont, rec) > 0; }},
      {"569-Rejeição: Data de entrada em contingência muito atrasada",
       [](auto& n, auto&, auto& rec) { return !n.Ide.dhCont.isNull() && Dias(rec, n.Ide.dhCont) > 30.0; }},
      {"207-Rejeição: CNPJ do emitente inválido", [](auto& n, auto&, auto&) { return !CNPJouCPFValido(n.Emit.CNPJCPF); }},
      {"272-Rejeição: Código Município do Emitente: dígito inválido",
       [](auto& n, auto&, auto&) { return !CodigoMunicipioValido(n.Emit.EnderEmit.cMun); }},
      {"273-Rejeição: Código Município do Emitente: difere da UF do emitente",
       [](auto& n, auto&, auto&) { return UFDoMunicipio(n.Emit.EnderEmit.cMun) != CodigoUFDaSigla(n.Emit.EnderEmit.UF); }},
      {"229-Rejeição: IE do emitente não informada", [](auto& n, auto&, auto&) { return n.Emit.IE.empty(); }},
      {"209-Rejeição: IE do emitente inválida ",
       [](auto& n, auto&, auto&) { return !InscricaoEstadualValida(n.Emit.IE, n.Emit.EnderEmit.UF); }},
      {"208-Rejeição: CNPJ do destinatário inválido",
       [](auto& n, auto&, auto&) {
         // More than 13 digits are read as a CNPJ. An 11-digit CPF passes here and is checked by
         // rule 237, which belongs to the model 55 table, and a missing document passes too.
         return SomenteNumeros(Trim(n.Dest.CNPJCPF)).size() > 13 && !CNPJValido(n.Dest.CNPJCPF);
       }},
      {"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"",
       [](auto& n, auto&, auto&) { return n.Retirada.UF == "EX" && n.Retirada.cMun != 9999999; }},
      {"276-Rejeição: Código Município do Local de Retirada: dígito inválido",
       [](auto& n, auto&, auto&) { return LocalInvalido(n.Retirada); }},
      {"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada",
       [](auto& n, auto&, auto&) { return LocalDeOutraUF(n.Retirada); }},
      {"515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\"",
       [](auto& n, auto&, auto&) { return n.Entrega.UF == "EX" && n.Entrega.cMun != 9999999; }},
      {"278-Rejeição: Código Município do Local de Entrega: dígito inválido",
       [](auto& n, auto&, auto&) { return LocalInvalido(n.Entrega); }},
      {"279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega",
       [](auto& n, auto&, auto&) { return LocalDeOutraUF(n.Entrega); }},
      {"542-Rejeição: CNPJ do Transportador inválido",
       [](auto& n, auto&, auto&) {
         const std::string& d = n.Transp.Transporta.CNPJCPF;
         // A blank document means no carrier was named and is no fault. The digit count splits the
         // work with rule 543, so one carrier document can break at most one of the two.
         return !Branco(d) && SomenteNumeros(Trim(d)).size() > 13 && !CNPJValido(d);
       }},
      {"543-Rejeição: CPF do Transportador inválido",
       [](auto& n, auto&, auto&) {
         const std::string& d = n.Transp.Transporta.CNPJCPF;
         // The counterpart of 542: up to 11 digits are tested as a CPF, so a CPF that lost a digit
         // is tested here too and not passed over.
         return !Branco(d) && SomenteNumeros(Trim(d)).size() <= 11 && !CPFValido(d);
       }},
      {"559-Rejeição: UF do Transportador não informada",
       [](auto& n, auto&, auto&) { return !Branco(n.Transp.Transporta.IE) && Branco(n.Transp.Transporta.UF); }},
      {"544-Rejeição: IE do Transportador inválida",
       [](auto& n, auto&, auto&) {
         // The state goes along because the check digits of a state registration follow a formula
         // of each state. A blank registration is skipped; one given without a state is also
         // reported by rule 559.
         return !Branco(n.Transp.Transporta.IE) &&
                !InscricaoEstadualValida(n.Transp.Transporta.IE, n.Transp.Transporta.UF);
       }},
  };
  return r;
}

bool Zero(const rtl::DateTime& d) { return d.isNull(); }
// True only for an actual code. The literal text SEM GTIN declares a product without one, and a
// blank field counts as no code either; rule 889 reports the blank cEAN separately, so the other
// GTIN rules need not.
bool NaoSemGtin(const std::string& g) { return !Branco(g) && Trim(g) != "SEM GTIN"; }
bool Complementar(const TNFe& n) { return n.Ide.finNFe == fnComplementar; }
// The scope of the invoice, instalment and payment checks. It leaves out adjustment and return
// notes; the payments of a return note have their own rule, 871.
bool NormalOuComplementar(const TNFe& n) { return n.Ide.finNFe == fnNormal || n.Ide.finNFe == fnComplementar; }
// The version is a double, so the small margin keeps a 4.00 that arrives as 3.9999999999 on the
// right side. Rule 701 does the same around 3.10.
bool Versao4(const TNFe& n) { return n.infNFe.Versao() >= 4.00 - 1e-9; }
// One filled field is enough for the vehicle group to count as present. The trailers are a
// separate list, which rules 757 and 868 test for themselves.
bool VeiculoOuReboque(const TNFe& n) {
  const TveicTransp& v = n.Transp.veicTransp;
  return !Branco(v.placa) || !Branco(v.UF) || !Branco(v.RNTC);
}
// The emission types in which a note is sent as it is issued. Rule 704 applies its time limit to
// these alone, since a note issued off-line reaches the authority later by design.
bool EmissaoNormalOuSVC(TfscTipoEmissao t) { return t == teNormal || t == teSCAN || t == teSVCAN || t == teSVCRS; }
// The states that refuse NFC-e home delivery: the list holds only a placeholder.
bool UFRecusaEntregaDomicilio(const std::string& uf) { return uf == "XX"; }
// Of a complementary note's one reference: the issuer's document, and the state.
const TNFrefCollectionItem* ReferenciaUnica(const TNFe& n) {
  // Null for a note that is not complementary and for one with no reference or several; rules 254
  // and 255 report those, so 269 and 678 stay silent instead of adding to them. The pointer leads
  // into the note's own list and must not outlive it.
  return Complementar(n) && n.Ide.NFref.Count() == 1 ? &n.Ide.NFref[0] : nullptr;
}

// The writer leaves out an NFC-e's dest group when it names no buyer.
bool TemDestinatario(const TNFe& n) {
  // A foreign buyer may have no document, so the address state "EX" also counts as naming one.
  return !n.Dest.CNPJCPF.empty() || !n.Dest.idEstrangeiro.empty() || n.Dest.EnderDest.UF == "EX";
}

// NFC-e (model 65) only, after the rules of every note.
const std::vector<Regra>& RegrasDaNFCe() {
  static const std::vector<Regra> r = {
      {"704-Rejeição: NFC-e com Data-Hora de emissão atrasada",
       [](auto& n, auto&, auto& rec) {
         // The ten minutes run back from the receipt time, itself five minutes ahead of the clock.
         // With Agora at 12:00 receipt is 12:05 and the limit 11:55: a note issued at 11:54 is
         // late, one issued at 11:56 is not.
         const rtl::DateTime limite = rtl::DateTime::fromSerial(rec.toSerial() - 10.0 / (24 * 60));
         return n.Ide.dEmi < limite && EmissaoNormalOuSVC(n.Ide.tpEmis);
       }},
      {"705-Rejeição: NFC-e com data de entrada/saída", [](auto& n, auto&, auto&) { return !Zero(n.Ide.dSaiEnt); }},
      {"706-Rejeição: NFC-e para operação de entrada", [](auto& n, auto&, auto&) { return n.Ide.tpNF == tnEntrada; }},
      {"707-NFC-e para operação interestadual ou com o exterior",
       [](auto& n, auto&, auto&) { return n.Ide.idDest != doInterna; }},
      {"709-Rejeição: NFC-e com formato de DANFE inválido",
       [](auto& n, auto&, auto&) { return n.Ide.tpImp != tiNFCe && n.Ide.tpImp != tiMsgEletronica; }},
      {"712-Rejeição: NF-e com contingência off-line",
       [](auto& n, auto&, auto&) { return n.Ide.tpEmis == teOffLine && n.Emit.EnderEmit.UF == "SP"; }},
      {"782-Rejeição: NFC-e não é autorizada pelo SCAN", [](auto& n, auto&, auto&) { return n.Ide.tpEmis == teSCAN; }},
      {"783-Rejeição: NFC-e não é autorizada pela SVC",
       [](auto& n, auto&, auto&) { return n.Ide.tpEmis == teSVCAN || n.Ide.tpEmis == teSVCRS; }},
      {"715-Rejeição: Rejeição: NFC-e com finalidade inválida",
       [](auto& n, auto&, auto&) { return n.Ide.finNFe != fnNormal; }},
      {"716-Rejeição: NFC-e em operação não destinada a consumidor final",
       [](auto& n, auto&, auto&) { return n.Ide.indFinal == cfNao; }},
      {"717-Rejeição: NFC-e em operação não presencial",
       [](auto& n, auto&, auto&) { return n.Ide.indPres != pcPresencial && n.Ide.indPres != pcEntregaDomicilio; }},
      {"785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF",
       [](auto& n, auto&, auto&) {
         return n.Ide.indPres == pcEntregaDomicilio && UFRecusaEntregaDomicilio(n.Emit.EnderEmit.UF);
       }},
      {"708-Rejeição: NFC-e não pode referenciar documento fiscal",
       [](auto& n, auto&, auto&) { return n.Ide.NFref.Count() > 0; }},
      {"718-Rejeição: NFC-e não deve informar IE de Substituto Tributário",
       [](auto& n, auto&, auto&) { return !Branco(n.Emit.IEST); }},
      {"787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário",
       [](auto& n, auto&, auto&) {
         // The street may stand in the delivery place or in the buyer's address; the rule breaks
         // only when both are blank.
         return n.Ide.indPres == pcEntregaDomicilio && Branco(n.Entrega.xLgr) && Branco(n.Dest.EnderDest.xLgr);
       }},
      // An NFC-e without a buyer is written without the dest group: no indicator to refuse.
      {"789-Rejeição: NFC-e para destinatário contribuinte de ICMS",
       [](auto& n, auto&, auto&) { return TemDestinatario(n) && n.Dest.indIEDest != inNaoContribuinte; }},
      {"729-Rejeição: NFC-e com informação da IE do destinatário", [](auto& n, auto&, auto&) { return !Branco(n.Dest.IE); }},
      {"730-Rejeição: NFC-e com Inscrição Suframa", [](auto& n, auto&, auto&) { return !Branco(n.Dest.ISUF); }},
      {"753-Rejeição: NFC-e com Frete",
       [](auto& n, auto&, auto&) { return n.Transp.modFrete != mfSemFrete && n.Ide.indPres != pcEntregaDomicilio; }},
      {"754-Rejeição: NFC-e com dados do Transportador",
       [](auto& n, auto&, auto&) {
         const TTransporta& t = n.Transp.Transporta;
         // Home delivery is exempt because it needs a carrier: rule 786 then demands what this one
         // forbids. Changing the exemption in one rule without the other would leave such a note
         // no way to pass both.
         return n.Ide.indPres != pcEntregaDomicilio &&
                (!Branco(t.CNPJCPF) || !Branco(t.xNome) || !Branco(t.IE) || !Branco(t.xEnder) || !Branco(t.xMun) ||
                 !Branco(t.UF));
       }},
      {"786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador",
       [](auto& n, auto&, auto&) {
         // Document and name are both required; the remaining carrier fields stay optional.
         return n.Ide.indPres == pcEntregaDomicilio &&
                (Branco(n.Transp.Transporta.CNPJCPF) || Branco(n.Transp.Transporta.xNome));
       }},
      {"755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte",
       [](auto& n, auto&, auto&) {
         // A group filled with zeros counts as absent: only an amount above zero, a CFOP or a
         // municipality code shows that retention was really informed.
         const TretTransp& t = n.Transp.retTransp;
         return t.vServ.isPositive() || t.vBCRet.isPositive() || t.pICMSRet.isPositive() || t.vICMSRet.isPositive() ||
                !Branco(t.CFOP) || t.cMunFG > 0;
       }},
      {"756-Rejeição: NFC-e com dados do veículo de Transporte", [](auto& n, auto&, auto&) { return VeiculoOuReboque(n); }},
      {"757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte",
       [](auto& n, auto&, auto&) { return n.Transp.Reboque.Count() > 0; }},
      {"758-Rejeição: NFC-e com dados do Vagão de Transporte", [](auto& n, auto&, auto&) { return !Branco(n.Transp.vagao); }},
      {"759-Rejeição: NFC-e com dados da Balsa de Transporte", [](auto& n, auto&, auto&) { return !Branco(n.Transp.balsa); }},
      {"760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)",
       [](auto& n, auto&, auto&) {
         // As with the retention group, zero amounts do not count as an invoice. A single
         // instalment in the list is enough to break the rule, even with the invoice fields blank.
         const TFat& f = n.Cobr.Fat;
         return !Branco(f.nFat) || f.vOrig.isPositive() || f.vDesc.isPositive() || f.vLiq.isPositive() ||
                n.Cobr.Dup.Count() > 0;
       }},
      {"769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento",
       [](auto& n, auto&, auto&) { return n.pag.Count() == 0; }},
      {"762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)",
       [](auto& n, auto&, auto&) {
         return !Trim(n.compra.xNEmp).empty() || !Trim(n.compra.xPed).empty() || !Trim(n.compra.xCont).empty();
       }},
      {"763-Rejeição: NFC-e com dados de aquisição de Cana",
       [](auto& n, auto&, auto&) {
         // The text fields and the two lists are tested alike, so a daily supply or a deduction
         // without a harvest still shows the group as present.
         return !Branco(n.cana.safra) || !Branco(n.cana.ref) || n.cana.fordia.Count() > 0 || n.cana.deduc.Count() > 0;
       }},
  };
  return r;
}

// NF-e (model 55) only, after the rules of every note.
const std::vector<Regra>& RegrasDaNFe() {
  // The first two rules allow 30 days on either side of the receipt time: for a receipt on 31
  // March, an exit from 1 March to 30 April at the same hour passes. A null dSaiEnt skips the
  // first three rules.
  static const std::vector<Regra> r = {
      {"504-Rejeição: Data de Entrada/Saída posterior ao permitido",
       [](auto& n, auto&, auto& rec) { return !Zero(n.Ide.dSaiEnt) && Dias(n.Ide.dSaiEnt, rec) > 30; }},
      {"505-Rejeição: Data de Entrada/Saída anterior ao permitido",
       [](auto& n, auto&, auto& rec) { return !Zero(n.Ide.dSaiEnt) && Dias(rec, n.Ide.dSaiEnt) > 30; }},
      {"506-Rejeição: Data de Saída menor que a Data de Emissão",
       [](auto& n, auto&, auto&) { return !Zero(n.Ide.dSaiEnt) && n.Ide.dSaiEnt < n.Ide.dEmi; }},
      {"710-Rejeição: NF-e com formato de DANFE inválido",
       [](auto& n, auto&, auto&) { return n.Ide.tpImp == tiNFCe || n.Ide.tpImp == tiMsgEletronica; }},
      {"711-Rejeição: NF-e com contingência off-line", [](auto& n, auto&, auto&) { return n.Ide.tpEmis == teOffLine; }},
      {"254-Rejeição: NF-e complementar não possui NF referenciada",
       [](auto& n, auto&, auto&) { return Complementar(n) && n.Ide.NFref.Count() == 0; }},
      {"255-Rejeição: NF-e complementar possui mais de uma NF referenciada",
       [](auto& n, auto&, auto&) { return Complementar(n) && n.Ide.NFref.Count() > 1; }},
      {"269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada",
       [](auto& n, auto&, auto&) {
         const TNFrefCollectionItem* ref = ReferenciaUnica(n);
         if (!ref) return false;
         // The reference to an ordinary note goes before the one to a producer's note. A reference
         // that carries neither document passes, since there is no issuer to compare.
         if (!ref->RefNF.CNPJ.empty()) return ref->RefNF.CNPJ != n.Emit.CNPJCPF;
         return !ref->RefNFP.CNPJCPF.empty() && ref->RefNFP.CNPJCPF != n.Emit.CNPJCPF;
       }},
      {"678-Rejeição: NF referenciada com UF diferente da NF-e complementar",
       [](auto& n, auto&, auto&) {
         const TNFrefCollectionItem* ref = ReferenciaUnica(n);
         if (!ref) return false;
         const int uf = CodigoUFDaSigla(n.Emit.EnderEmit.UF);
         // A number above zero shows which kind of reference was filled in, and only that kind's
         // state is compared. The reference holds a state number, so the issuer's abbreviation is
         // converted first: "SP" becomes 35.
         if (ref->RefNF.nNF > 0) return ref->RefNF.cUF != uf;
         return ref->RefNFP.nNF > 0 && ref->RefNFP.cUF != uf;
       }},
      {"321-Rejeição: NF-e devolução não possui NF referenciada",
       [](auto& n, auto&, auto&) { return n.Ide.finNFe == fnDevolucao && n.Ide.NFref.Count() == 0; }},
      {"794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio",
       [](auto& n, auto&, auto&) { return n.Ide.indPres == pcEntregaDomicilio; }},
      {"237-Rejeição: CPF do destinatário inválido",
       [](auto& n, auto&, auto&) {
         const std::string d = SomenteNumeros(Trim(n.Dest.CNPJCPF));
         // An empty document is no broken CPF; rule 721 asks for one in interstate operations.
         // Longer documents belong to rule 208.
         return !d.empty() && d.size() <= 11 && !CPFValido(n.Dest.CNPJCPF);
       }},
      {"721-Rejeição: Operação interestadual deve informar CNPJ ou CPF",
       [](auto& n, auto&, auto&) { return n.Ide.idDest == doInterestadual && Branco(n.Dest.CNPJCPF); }},
      {"723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final",
       [](auto& n, auto&, auto&) {
         // A foreign identification in an internal operation is accepted when the buyer is the
         // final consumer; in interstate and foreign operations this rule does not look at it.
         return n.Ide.idDest == doInterna && !Branco(n.Dest.idEstrangeiro) && n.Ide.indFinal != cfConsumidorFinal;
       }},
      {"724-Rejeição: NF-e sem o nome do destinatário", [](auto& n, auto&, auto&) { return Branco(n.Dest.xNome); }},
      {"726-Rejeição: NF-e sem a informação de endereço do destinatário",
       [](auto& n, auto&, auto&) { return Branco(n.Dest.EnderDest.xLgr); }},
      {"509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior",
       [](auto& n, auto&, auto&) { return n.Dest.EnderDest.UF == "EX" && n.Dest.EnderDest.cMun != 9999999; }},
      {"727-Rejeição: Operação com Exterior e UF diferente de EX",
       [](auto& n, auto&, auto&) { return n.Ide.idDest == doExterior && n.Dest.EnderDest.UF != "EX"; }},
      {"771-Rejeição: Operação Interestadual e UF de destino com EX",
       [](auto& n, auto&, auto&) { return n.Ide.idDest == doInterestadual && n.Dest.EnderDest.UF == "EX"; }},
      {"773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial",
       [](auto& n, auto&, auto&) {
         // A buyer from another state who is present at the sale still makes an internal
         // operation, so pcPresencial lifts the comparison of the states.
         return n.Ide.idDest == doInterna && n.Dest.EnderDest.UF != n.Emit.EnderEmit.UF &&
                n.Ide.indPres != pcPresencial;
       }},
      {"790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS",
       [](auto& n, auto&, auto&) { return n.Ide.idDest == doExterior && n.Dest.indIEDest != inNaoContribuinte; }},
      {"768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento",
       [](auto& n, auto&, auto&) { return !Versao4(n) && n.pag.Count() > 0; }},
      {"769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento",
       [](auto& n, auto&, auto&) { return Versao4(n) && n.pag.Count() == 0; }},
      {"864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF "
       "referenciada",
       [](auto& n, auto&, auto&) {
         return Versao4(n) && n.Ide.indPres == pcPresencialForaEstabelecimento && n.Ide.NFref.Count() == 0;
       }},
      {"868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados",
       [](auto& n, auto&, auto&) {
         // The vehicle group and the trailer list are each enough to break the rule, but only
         // between states and from layout 4.00 on.
         return Versao4(n) && n.Ide.idDest == doInterestadual && (VeiculoOuReboque(n) || n.Transp.Reboque.Count() > 0);
       }},
      {"895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura",
       [](auto& n, auto&, auto&) { return Versao4(n) && NormalOuComplementar(n) && n.Cobr.Fat.vOrig < n.Cobr.Fat.vDesc; }},
      {"896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto",
       [](auto& n, auto&, auto&) {
         // Decimals are compared exactly: 100.00 less 10.00 must give 90.00 to the cent. A note
         // without an invoice passes, because 0 equals 0 less 0.
         return Versao4(n) && NormalOuComplementar(n) && n.Cobr.Fat.vLiq != n.Cobr.Fat.vOrig - n.Cobr.Fat.vDesc;
       }},
  };
  return r;
}

// The instalment rules of a model 55 note (857, 894, 867 for each instalment, then 872).
void RegrasDasDuplicatas(const TNFe& n, std::string& erros) {
  // The same scope as rules 895 and 896, so instalments and invoice are judged for the same notes.
  if (!Versao4(n) || !NormalOuComplementar(n)) return;
  // Only the date is taken. With the time of day kept, an instalment due on the day of issue could
  // count as due before it.
  const rtl::Date emissao = n.Ide.dEmi.date;
  // Starting from the issue date lets the first instalment go through the same comparison as the
  // later ones. A first instalment due before the issue therefore yields both 894 and 867.
  rtl::Date anterior = emissao;
  rtl::Decimal soma;
  for (const TDupCollectionItem& d : n.Cobr.Dup) {
    if (d.nDup.empty()) erros += "857-Rejeição: Número da parcela inválido ou não informado\r\n";
    if (emissao > d.dVenc.date)
      erros += "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão\r\n";
    // Equal dates pass; only a step backwards is reported.
    if (anterior > d.dVenc.date)
      erros += "867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da "
               "parcela anterior\r\n";
    // The date moves on even after a broken step. Due dates of 10, 5 and 7 June give one message,
    // for the 5th; the 7th is compared with the 5th and passes.
    anterior = d.dVenc.date;
    soma += d.vDup;
  }
  const TFat& f = n.Cobr.Fat;
  // Only a shortfall is reported. With vOrig 100.00, vDesc 10.00 and vLiq 90.00, instalments
  // adding up to 80.00 break the rule and 90.00 or more pass. A vLiq of zero counts as not
  // informed, which leaves the second comparison to decide. Without instalments there is nothing
  // to add up.
  if (n.Cobr.Dup.Count() > 0 && ((f.vLiq.isPositive() && f.vLiq > soma) || soma < f.vOrig - f.vDesc))
    erros += "872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura\r\n";
}

// Which notes an item rule looks at.
enum class Alcance { Todas, NFCe, NFe4, Versao4 };

// One rule about a single item, together with the notes it applies to. The predicate gets the note
// as well, since several rules depend on its purpose or its issuer.
struct RegraItem {
  // Ends with an open bracket on purpose: ValidarRegrasDeNegocio appends the item number and the
  // closing bracket.
  const char* mensagem;
  // Checked by NoAlcance before the predicate runs, so a predicate need not test the model or the
  // version itself.
  Alcance alcance;
  // How many times the item breaks the rule (the rules over its lists count each entry).
  std::function<int(const TNFe&, const TDetCollectionItem&)> quebrada;
};

// Either sign is enough. The answer frees the item from the full NCM of rule 777 and, in
// SomarItens, decides which PIS and COFINS sums it joins and whether its value counts as goods.
bool ItemDeServico(const TDetCollectionItem& d) {
  return Trim(d.Prod.NCM) == "00" || !Trim(d.Imposto.ISSQN.cListServ).empty();
}

// The CFOPs an NFC-e item may carry: the whole code must be one of them.
bool CFOPDaNFCe(const std::string& cfop) {
  static const char* const kCFOPs[] = {"5101", "5102", "5103", "5104", "5115", "5405",
                                       "5656", "5667", "5933", "5949"};
  // Keeps the digits only, so 5.102 matches 5102, while 51020 matches nothing because the whole
  // text is compared.
  const std::string d = SomenteNumeros(cfop);
  for (const char* c : kCFOPs)
    if (d == c) return true;
  return false;
}

// The cProdANP value that the GLP rules 461, 854, 855 and 856 look for.
constexpr int kGLP = 210203001;

// |a × b − c| above 0.01, the product taken exactly.
bool DifereDoProduto(rtl::Decimal unitario, rtl::Decimal quantidade, rtl::Decimal valor) {
  // For 3 units at 3.33 the product is 9.99: a vProd of 10.00 is one cent away and passes, 10.01
  // is two cents away and does not.
  const rtl::Decimal d = unitario.times(quantidade, 4) - valor;
  // The limit is read from text because 0.01 has no exact binary form. The comparison is strict,
  // so a difference of exactly one cent is tolerated.
  return (d.isNegative() ? -d : d) > *rtl::Decimal::parsePlain("0.01");
}

// The same one-cent tolerance as DifereDoProduto, for two amounts that are already calculated.
bool PassaDeUmCentavo(rtl::Decimal a, rtl::Decimal b) {
  const rtl::Decimal d = a - b;
  return (d.isNegative() ? -d : d) > *rtl::Decimal::parsePlain("0.01");
}

// The operations that rule 873 excuses from lot tracing. The CFOP is compared as written, without
// removing punctuation first.
bool CFOPSemRastro(const std::string& cfop) {
  for (const char* c : {"5922", "6922", "5118", "6118", "5119", "6119", "5120", "6120"})
    if (cfop == c) return true;
  return false;
}

const std::vector<RegraItem>& RegrasDoItem() {
  using A = Alcance;
  // A predicate that returns a bool counts as zero or one break, so plain conditions and counting
  // loops share one table. The order here is the order of the messages within an item.
  static const std::vector<RegraItem> r = {
      {"777-Rejeição: Obrigatória a informação do NCM completo [nItem: ", A::Todas,
       [](auto&, auto& d) { return !ItemDeServico(d) && Trim(d.Prod.NCM).size() < 8; }},
      {"383-Rejeição: NFC-e Item com CSOSN indevido [nItem: ", A::NFCe,
       [](auto&, auto& d) {
         const auto c = d.Imposto.ICMS.CSOSN;
         return c == csosn101 || c == csosn201 || c == csosn202 || c == csosn203;
       }},
      {"766-Rejeição: NFC-e Item com CST indevido [nItem: ", A::NFCe,
       [](auto&, auto& d) {
         // CST 51 is also the subject of rule 740, so an item that carries it yields two messages.
         const auto c = d.Imposto.ICMS.CST;
         return c == cst10 || c == cst30 || c == cst50 || c == cst51 || c == cst70;
       }},
      {"725-Rejeição: NFC-e com CFOP inválido [nItem: ", A::NFCe, [](auto&, auto& d) { return !CFOPDaNFCe(d.Prod.CFOP); }},
      {"774-Rejeição: NFC-e com indicador de item não participante do total [nItem: ", A::NFCe,
       [](auto&, auto& d) { return d.Prod.IndTot == itNaoSomaTotalNFe; }},
      {"736-Rejeição: NFC-e com grupo de Veículos novos [nItem: ", A::NFCe,
       [](auto&, auto& d) { return !d.Prod.veicProd.chassi.empty(); }},
      {"737-Rejeição: NFC-e com grupo de Medicamentos [nItem: ", A::NFCe,
       [](auto&, auto& d) { return d.Prod.med.Count() > 0; }},
      {"738-Rejeição: NFC-e com grupo de Armamentos [nItem: ", A::NFCe,
       [](auto&, auto& d) { return d.Prod.arma.Count() > 0; }},
      {"348-Rejeição: NFC-e com grupo RECOPI [nItem: ", A::NFCe, [](auto&, auto& d) { return !d.Prod.nRECOPI.empty(); }},
      {"740-Rejeição: NFC-e com CST 51-Diferimento [nItem: ", A::NFCe,
       [](auto&, auto& d) { return d.Imposto.ICMS.CST == cst51; }},
      {"741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: ", A::NFCe,
       [](auto&, auto& d) { return d.Imposto.ICMS.CST == cstPart10 || d.Imposto.ICMS.CST == cstPart90; }},
      {"742-Rejeição: NFC-e com grupo do IPI [nItem: ", A::NFCe,
       [](auto&, auto& d) {
         const TIPI& i = d.Imposto.IPI;
         // Tests for anything other than zero, so a negative amount also shows the IPI group as
         // present, unlike the neighbouring groups, where only amounts above zero count.
         return !i.cEnq.empty() || !i.vBC.isZero() || !i.qUnid.isZero() || !i.vUnid.isZero() || !i.pIPI.isZero() ||
                !i.vIPI.isZero();
       }},
      {"743-Rejeição: NFC-e com grupo do II [nItem: ", A::NFCe,
       [](auto&, auto& d) {
         const TII& i = d.Imposto.II;
         // A CFOP beginning with 3 marks an entry from abroad and breaks the rule even with the
         // import tax at zero. The rfind at position 0 is a test of the first character only.
         return i.vBc.isPositive() || i.vDespAdu.isPositive() || i.vII.isPositive() || i.vIOF.isPositive() ||
                d.Prod.CFOP.rfind("3", 0) == 0;
       }},
      {"746-Rejeição: NFC-e com grupo do PIS-ST [nItem: ", A::NFCe,
       [](auto&, auto& d) {
         const TPISST& p = d.Imposto.PISST;
         return p.vBc.isPositive() || p.pPis.isPositive() || p.qBCProd.isPositive() || p.vAliqProd.isPositive() ||
                p.vPIS.isPositive();
       }},
      {"749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: ", A::NFCe,
       [](auto&, auto& d) {
         const TCOFINSST& c = d.Imposto.COFINSST;
         return c.vBC.isPositive() || c.pCOFINS.isPositive() || c.qBCProd.isPositive() || c.vAliqProd.isPositive() ||
                c.vCOFINS.isPositive();
       }},
      {"856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: ", A::NFe4,
       [](auto&, auto& d) { return d.Prod.comb.cProdANP == kGLP && !d.Prod.comb.vPart.isPositive(); }},
      {"629-Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade Comercial "
       "[nItem: ",
       A::Todas,
       [](auto& n, auto& d) {
         // Only notes of normal purpose are held to the multiplication; complementary, adjustment
         // and return notes are exempt, here and in rules 630 and 528.
         return n.Ide.finNFe == fnNormal && DifereDoProduto(d.Prod.vUnCom, d.Prod.qCom, d.Prod.vProd);
       }},
      {"630-Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade Tributável "
       "[nItem: ",
       A::Todas,
       [](auto& n, auto& d) {
         // The taxable unit must lead to the same vProd as the commercial one: 2 boxes at 12.00
         // and 24 pieces at 1.00 both give 24.00.
         return n.Ide.finNFe == fnNormal && DifereDoProduto(d.Prod.vUnTrib, d.Prod.qTrib, d.Prod.vProd);
       }},
      {"528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: ", A::Todas,
       [](auto& n, auto& d) {
         const TICMS& i = d.Imposto.ICMS;
         // Only these four CST values are held to base times rate; an item with another CST passes
         // without the calculation.
         if (n.Ide.finNFe != fnNormal || (i.CST != cst00 && i.CST != cst10 && i.CST != cst20 && i.CST != cst70))
           return false;
         // A base of 1000.00 at 18 percent gives 180.00, so a vICMS of 180.01 still passes and
         // 180.02 does not.
         return PassaDeUmCentavo(i.vBC.percent(i.pICMS, 4), i.vICMS);
       }},
      {"625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: ", A::Todas,
       [](auto& n, auto& d) { return d.Imposto.ICMS.motDesICMS == mdiSuframa && n.Dest.ISUF.empty(); }},
      {"530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: ", A::Todas,
       [](auto& n, auto& d) {
         const TISSQN& i = d.Imposto.ISSQN;
         // A single filled ISSQN field shows that the item is taxed as a service, and the issuer
         // then needs a municipal registration. The fault lies with the issuer, yet it is reported
         // once for each such item.
         return n.Emit.IM.empty() && (i.vBC.isPositive() || i.vAliq.isPositive() || i.vISSQN.isPositive() ||
                                      i.cMunFG > 0 || !i.cListServ.empty());
       }},
      {"287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: ", A::Todas,
       [](auto&, auto& d) { return d.Imposto.ISSQN.cMunFG > 0 && !CodigoMunicipioValido(d.Imposto.ISSQN.cMunFG); }},
      {"611-Rejeição: GTIN (cEAN) inválido [nItem: ", A::Versao4,
       [](auto&, auto& d) { return NaoSemGtin(d.Prod.cEAN) && !GTINValido(d.Prod.cEAN); }},
      {"882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: ", A::Versao4,
       [](auto&, auto& d) { return NaoSemGtin(d.Prod.cEAN) && !PrefixoGTINValido(d.Prod.cEAN); }},
      {"885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: ", A::Versao4,
       [](auto&, auto& d) { return NaoSemGtin(d.Prod.cEAN) && !NaoSemGtin(d.Prod.cEANTrib); }},
      {"612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: ", A::Versao4,
       [](auto&, auto& d) { return NaoSemGtin(d.Prod.cEANTrib) && !GTINValido(d.Prod.cEANTrib); }},
      {"884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: ", A::Versao4,
       [](auto&, auto& d) { return NaoSemGtin(d.Prod.cEANTrib) && !PrefixoGTINValido(d.Prod.cEANTrib); }},
      {"886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: ", A::Versao4,
       [](auto&, auto& d) { return NaoSemGtin(d.Prod.cEANTrib) && !NaoSemGtin(d.Prod.cEAN); }},
      {"889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: ", A::Versao4,
       [](auto&, auto& d) { return Branco(d.Prod.cEAN); }},
      {"879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante [nItem: ",
       A::Versao4, [](auto&, auto& d) { return d.Prod.indEscala == ieNaoRelevante && d.Prod.CNPJFab.empty(); }},
      {"489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: ", A::Versao4,
       [](auto&, auto& d) { return !d.Prod.CNPJFab.empty() && !CNPJValido(d.Prod.CNPJFab); }},
      {"854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: ", A::Versao4,
       [](auto&, auto& d) { return d.Prod.comb.cProdANP == kGLP && UpperAscii(d.Prod.uTrib) != "KG"; }},
      {"877-Rejeição: Data de fabricação maior que a data de processamento [nItem: ", A::Versao4,
       [](auto& n, auto& d) {
         int k = 0;
         // A comparison that holds adds 1, so two lots made after the note's issue return 2 and
         // the message appears twice.
         for (const auto& r : d.Prod.rastro) k += r.dFab > n.Ide.dEmi;
         return k;
       }},
      {"870-Rejeição: Data de validade incompatível com data de fabricação [nItem: ", A::Versao4,
       [](auto&, auto& d) {
         int k = 0;
         // A lot that expires on the day it was made passes; only an earlier expiry counts.
         for (const auto& r : d.Prod.rastro) k += r.dVal < r.dFab;
         return k;
       }},
      {"873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: ", A::Versao4,
       [](auto& n, auto& d) {
         int k = 0;
         // The conditions on the lots, the CFOP and the note are the same for the whole item, so
         // the count is either zero or the number of medicines that carry an ANVISA code. One lot
         // on the item satisfies them all, and entries, internet and telephone sales are exempt.
         for (const auto& m : d.Prod.med)
           k += !m.cProdANVISA.empty() && d.Prod.rastro.Count() == 0 && n.Ide.finNFe == fnNormal &&
                n.Ide.indPres != pcInternet && n.Ide.indPres != pcTeleatendimento && !CFOPSemRastro(d.Prod.CFOP) &&
                n.Ide.tpNF == tnSaida;
         return k;
       }},
      {"461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP "
       "[nItem: ",
       A::Versao4,
       [](auto&, auto& d) {
         const TComb& c = d.Prod.comb;
         // The three percentages belong to GLP alone; zeros count as not informed, so other fuels
         // may carry them as zero.
         return c.cProdANP != kGLP && (c.pGLP.isPositive() || c.pGNn.isPositive() || c.pGNi.isPositive());
       }},
      {"855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 [nItem: ",
       A::Versao4,
       [](auto&, auto& d) {
         const TComb& c = d.Prod.comb;
         // The sum must be exactly 100, with no tolerance: 60, 25 and 15 pass, while three shares
         // adding up to 99.99 do not. A GLP item with no shares at all adds up to 0 and breaks the
         // rule.
         return c.cProdANP == kGLP && c.pGLP + c.pGNn + c.pGNi != rtl::Decimal::fromInt(100);
       }},
  };
  return r;
}

bool NoAlcance(Alcance a, const TNFe& n) {
  // There is no default case: a scope added to the enum and forgotten here would fall through to
  // the false below, and its rules would be skipped without a sign.
  switch (a) {
    case Alcance::Todas: return true;
    case Alcance::NFCe: return n.Ide.modelo == 65;
    // Model 55 and layout 4.00 together, whereas the NFCe scope ignores the version and the
    // Versao4 scope ignores the model.
    case Alcance::NFe4: return n.Ide.modelo == 55 && Versao4(n);
    case Alcance::Versao4: return Versao4(n);
  }
  return false;
}

// The sums of the items that make the note's totals.
struct Somas {
  // PIS and COFINS are kept twice, for goods and for services, because the note declares them in
  // two separate totals, ICMSTot and ISSQNtot.
  rtl::Decimal vTotTrib, vBC, vICMS, vICMSDeson, vBCST, vICMSST, vFCP, vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc,
      vOutro, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vPISServ, vCOFINSServ, vPISST, vCOFINSST;
  // Facts about the note rather than sums: the first selects the formula of the expected total,
  // the second switches rule 610 off.
  bool faturamentoDireto = false, importacao = false;
};

Somas SomarItens(const TNFe& n) {
  Somas s;
  for (const TDetCollectionItem& d : n.Det) {
    // Both flags are read before items outside the total are skipped, so one such item is enough
    // to set them.
    if (d.Prod.veicProd.tpOP == toFaturamentoDireto) s.faturamentoDireto = true;
    if (d.Prod.CFOP.rfind("3", 0) == 0) s.importacao = true;
    // An item that does not count towards the total adds nothing, neither its value nor its taxes,
    // freight or discount.
    if (d.Prod.IndTot != itSomaTotalNFe) continue;
    const TImposto& i = d.Imposto;
    // Chooses the target of the PIS and COFINS amounts below, which go either to the service sums
    // or to the goods sums, never to both.
    const bool servico = ItemDeServico(d);
    s.vTotTrib += i.vTotTrib;
    s.vBC += i.ICMS.vBC;
    s.vICMS += i.ICMS.vICMS;
    s.vICMSDeson += i.ICMS.vICMSDeson;
    s.vBCST += i.ICMS.vBCST;
    s.vICMSST += i.ICMS.vICMSST;
    s.vFCP += i.ICMS.vFCP;
    s.vFCPST += i.ICMS.vFCPST;
    s.vFCPSTRet += i.ICMS.vFCPSTRet;
    s.vFrete += d.Prod.vFrete;
    s.vSeg += d.Prod.vSeg;
    s.vDesc += d.Prod.vDesc;
    s.vOutro += d.Prod.vOutro;
    s.vII += i.II.vII;
    s.vIPI += i.IPI.vIPI;
    s.vIPIDevol += d.vIPIDevol;
    (servico ? s.vPISServ : s.vPIS) += i.PIS.vPIS;
    (servico ? s.vCOFINSServ : s.vCOFINS) += i.COFINS.vCOFINS;
    // The ST amounts of PIS and COFINS join only when their indicator says that they are part of
    // the note's total; otherwise they would inflate the value expected by rule 610.
    if (i.PISST.indSomaPISST == ispPISSTCompoe) s.vPISST += i.PISST.vPIS;
    if (i.COFINSST.indSomaCOFINSST == iscCOFINSSTCompoe) s.vCOFINSST += i.COFINSST.vCOFINS;
    // The value of a service is declared in ISSQNtot.vServ and added from there in
    // RegrasDosTotais; adding it here too would count it twice. In an adjustment note the service
    // items do go into vProd.
    if (!servico || n.Ide.finNFe == fnAjuste) s.vProd += d.Prod.vProd;
  }
  return s;
}

rtl::Decimal Absoluto(rtl::Decimal d) { return d.isNegative() ? -d : d; }

void RegrasDosTotais(const TNFe& n, std::string& erros) {
  const Somas s = SomarItens(n);
  const TICMSTot& t = n.Total.ICMSTot;
  const TISSQNtot& q = n.Total.ISSQNtot;
  // The parts that both formulas below share. The services come from the note's declared vServ,
  // since SomarItens normally leaves them out of vProd.
  const rtl::Decimal comuns = s.vFrete + s.vSeg + s.vOutro + s.vII + s.vIPI + q.vServ;
  // Direct billing leaves out ICMS-ST, FCP-ST and returned IPI. With goods of 100.00, freight
  // 10.00, ICMS-ST 5.00, a discount of 3.00 and 2.00 of exempted ICMS, the usual formula gives
  // 110.00 and direct billing 105.00.
  const rtl::Decimal calculado = s.faturamentoDireto
                                     ? s.vProd + comuns + s.vPISST + s.vCOFINSST - (s.vDesc + s.vICMSDeson)
                                     : s.vProd + s.vICMSST + comuns + s.vFCPST + s.vIPIDevol + s.vPISST +
                                           s.vCOFINSST - (s.vDesc + s.vICMSDeson);
  // Fuel consumed outside the issuer's state explains an interstate operation whose buyer sits in
  // the same state, so one such item lifts rule 772. The field is looked at from layout 4.00 on.
  bool consumoEmOutraUF = false;
  if (Versao4(n))
    for (const auto& d : n.Det)
      if (!d.Prod.comb.UFcons.empty() && d.Prod.comb.UFcons != n.Emit.EnderEmit.UF) consumoEmOutraUF = true;
  // Less than a cent: it absorbs the remains of finer fractions, while two amounts a full cent
  // apart still differ.
  const rtl::Decimal tolerancia = *rtl::Decimal::parsePlain("0.009");
  // Limits rules 862, 859 and 863 to model 55; the FCP total of rule 861 is compared for both
  // models.
  const bool nfe = n.Ide.modelo == 55;
  // The conditions are worked out while the array is built, before the first message, so none may
  // rely on an earlier one having passed. Sums are compared exactly except in 564 and 610. Rule
  // 610 accepts vNF with the exempted ICMS deducted or not: where the formula gives 110.00 and
  // that ICMS is 2.00, both 110.00 and 112.00 pass. One import item switches 610 off.
  const struct {
    bool quebrada;
    const char* mensagem;
  } regras[] = {
      {!consumoEmOutraUF && n.Ide.idDest == doInterestadual && n.Dest.EnderDest.UF == n.Emit.EnderEmit.UF &&
           n.Dest.CNPJCPF != n.Emit.CNPJCPF && n.Entrega.UF == n.Emit.EnderEmit.UF,
       "772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"},
      {s.vBC != t.vBC, "531-Rejeição: Total da BC ICMS difere do somatório dos itens"},
      {s.vICMS != t.vICMS, "532-Rejeição: Total do ICMS difere do somatório dos itens"},
      {s.vICMSDeson != t.vICMSDeson, "795-Rejeição: Total do ICMS desonerado difere do somatório dos itens"},
      {s.vBCST != t.vBCST, "533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
      {s.vICMSST != t.vST, "534-Rejeição: Total do ICMS-ST difere do somatório dos itens"},
      {Absoluto(s.vProd - t.vProd) > tolerancia, "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
      {s.vFrete != t.vFrete, "535-Rejeição: Total do Frete difere do somatório dos itens"},
      {s.vSeg != t.vSeg, "536-Rejeição: Total do Seguro difere do somatório dos itens"},
      {s.vDesc != t.vDesc, "537-Rejeição: Total do Desconto difere do somatório dos itens"},
      {s.vII != t.vII, "601-Rejeição: Total do II difere do somatório dos itens"},
      {s.vIPI != t.vIPI, "538-Rejeição: Total do IPI difere do somatório dos itens"},
      {s.vPIS != t.vPIS, "602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
      {s.vCOFINS != t.vCOFINS, "603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"},
      {s.vOutro != t.vOutro, "604-Rejeição: Total do vOutro difere do somatório dos itens"},
      {s.vPISServ != q.vPIS, "608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN"},
      {s.vCOFINSServ != q.vCOFINS, "609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN"},
      {s.vFCP != t.vFCP, "861-Rejeição: Total do FCP difere do somatório dos itens"},
      {nfe && s.vFCPST != t.vFCPST, "862-Rejeição: Total do FCP ST difere do somatório dos itens"},
      {nfe && s.vFCPSTRet != t.vFCPSTRet,
       "859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens"},
      {nfe && s.vIPIDevol != t.vIPIDevol, "863-Rejeição: Total do IPI devolvido difere do somatório dos itens"},
      {!s.importacao && calculado != t.vNF && Absoluto(calculado - t.vNF) > tolerancia &&
           Absoluto(calculado + s.vICMSDeson - t.vNF) > tolerancia,
       "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
      {s.vTotTrib != t.vTotTrib, "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"},
  };
  for (const auto& r : regras)
    if (r.quebrada) erros += std::string(r.mensagem) + "\r\n";
}

// Compares the payments with the note's declared total vNF, not with the one recalculated from the
// items, so a wrong vNF can lead to messages here as well as in rule 610.
void RegrasDosPagamentos(const TNFe& n, std::string& erros) {
  rtl::Decimal soma;
  bool semPagamento = false;
  for (const auto& p : n.pag) {
    soma += p.vPag;
    if (p.tPag == fpSemPagamento) semPagamento = true;
  }
  const rtl::Decimal vNF = n.Total.ICMSTot.vNF;
  const bool v4 = Versao4(n);
  // Before layout 4.00 an NFC-e must be paid to the exact cent. From 4.00 on an overpayment is
  // possible, and rules 866 and 869 check it against the change.
  if (n.Ide.modelo == 65 && !v4 && soma != vNF)
    erros += "767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal\r\n";
  // For an NFC-e only: it must name a real means of payment, and the payments must cover the
  // total.
  if (n.Ide.modelo == 65 && v4 && NormalOuComplementar(n)) {
    if (semPagamento) erros += "899-Rejeição: Informado incorretamente o campo meio de pagamento\r\n";
    if (vNF > soma) erros += "865-Rejeição: Total dos pagamentos menor que o total da nota\r\n";
  }
  if (v4 && NormalOuComplementar(n)) {
    // An overpayment needs change: 100.00 paid for a note of 87.50 breaks this rule when vTroco is
    // zero.
    if (n.pag.vTroco.isZero() && soma > vNF)
      erros += "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da "
               "nota\r\n";
    // The change must close the sum exactly: 100.00 paid less 12.50 returned gives 87.50. As 866
    // needs a zero vTroco and this rule a positive one, a note breaks at most one of them.
    if (n.pag.vTroco.isPositive() && vNF != soma - n.pag.vTroco) erros += "869-Rejeição: Valor do troco incorreto\r\n";
  }
  // A return note moves no money, so its payments must say so; the message is repeated for each
  // one that does not.
  if (v4 && n.Ide.finNFe == fnDevolucao)
    for (const auto& p : n.pag)
      if (p.tPag != fpSemPagamento)
        erros += "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento\r\n";
}

}  // namespace

// Rebuilds the access key from the note's fields and compares it with the key in the Id. The
// comparison covers 43 of the 44 digits; the last one, the check digit, is left to rule 253.
bool ConferirChaveComCampos(const TNFe& n) {
  // The Id carries letters before the key, so only its digits are compared.
  const std::string chave = SomenteNumeros(n.infNFe.ID);
  // Pads and then cuts, so a field cannot push the ones after it out of place. An 11-digit CPF
  // fills the 14 places of the CNPJ; of a value that is too long the leftmost digits stay.
  auto corte = [](const std::string& s, std::size_t largura) {
    const std::string p = PreencherEsquerda(s, largura);
    return p.substr(0, largura);
  };
  // The order and widths are those of the key: state 2, year and month 4, document 14, model 2,
  // series 3, number 9, emission type 1, numeric code 8. A note of state 35 issued in March 2024
  // starts with 352403.
  const std::string esperada = Zeros(n.Ide.cUF, 2) + Zeros(n.Ide.dEmi.date.year % 100, 2) +
                               Zeros(n.Ide.dEmi.date.month, 2) + corte(SomenteNumeros(n.Emit.CNPJCPF), 14) +
                               Zeros(n.Ide.modelo, 2) + corte(std::to_string(n.Ide.serie), 3) +
                               corte(std::to_string(n.Ide.nNF), 9) + TipoEmissaoToStr(n.Ide.tpEmis) +
                               corte(std::to_string(n.Ide.cNF), 8);
  // The length is tested first, so a short or empty Id simply fails to match. Digits beyond the
  // rebuilt part are ignored.
  return chave.size() >= esperada.size() && chave.compare(0, esperada.size(), esperada) == 0;
}

// True when no rule was broken. The report is overwritten on both outcomes, so a caller's earlier
// text does not survive the call.
bool ValidarRegrasDeNegocio(const TNFe& n, const TContextoRegras& c, std::string& relatorio) {
  // Receipt is set five minutes after the context's clock. A note stamped up to five minutes ahead
  // of that clock therefore passes rule 703, and the age limits are measured from the same later
  // moment.
  rtl::DateTime recebimento = rtl::DateTime::fromSerial(c.Agora.toSerial() + 5.0 / (24 * 60));
  std::string erros;
  // Runs a whole table without stopping at the first broken rule, so one call shows what there is
  // to correct.
  auto aplicar = [&](const std::vector<Regra>& regras) {
    for (const Regra& r : regras)
      if (r.quebrada(n, c, recebimento)) erros += std::string(r.mensagem) + "\r\n";
  };
  aplicar(RegrasDaNota());
  // The two model tables exclude each other, and some of their rules are opposites, such as 709
  // and 710 on the DANFE format. A note of another model gets the common checks only.
  if (n.Ide.modelo == 65) aplicar(RegrasDaNFCe());
  if (n.Ide.modelo == 55) {
    aplicar(RegrasDaNFe());
    RegrasDasDuplicatas(n, erros);
  }
  for (const auto& a : n.autXML) {
    // The digit count sends an entry to exactly one of the two checks: up to 11 digits as a CPF,
    // more as a CNPJ. A blank entry is not skipped but goes to the CPF check.
    const std::string d = SomenteNumeros(Trim(a.CNPJCPF));
    if (d.size() <= 11 && !CPFValido(a.CNPJCPF)) erros += "325-Rejeição: CPF autorizado para download inválido\r\n";
    if (d.size() > 11 && !CNPJValido(a.CNPJCPF)) erros += "323-Rejeição: CNPJ autorizado para download inválido\r\n";
  }
  // Items form the outer loop, so the messages of one item stay together. The count from the
  // predicate repeats the message: an item 3 with two wrong lots gives two lines ending in 3].
  for (const auto& d : n.Det)
    for (const RegraItem& r : RegrasDoItem())
      if (NoAlcance(r.alcance, n))
        for (int k = r.quebrada(n, d); k > 0; --k)
          erros += std::string(r.mensagem) + std::to_string(d.Prod.nItem) + "]\r\n";
  // Totals and payments are checked for both models; the limits to one model are set inside the
  // two functions.
  RegrasDosTotais(n, erros);
  RegrasDosPagamentos(n, erros);
  // The heading with the note's number is added once, and only when there is something to report;
  // a note without errors leaves an empty text.
  relatorio = erros.empty() ? "" : "Erro(s) nas Regras de negócios da nota: " + std::to_string(n.Ide.nNF) + "\r\n" + erros;
  return erros.empty();
}

}  // namespace fiscal
