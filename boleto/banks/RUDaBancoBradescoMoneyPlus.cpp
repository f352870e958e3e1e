/*
 * Writes titles for bank 274 in a layout close to Bradesco's, sharing the middle of the CNAB 400
 * detail through CamposBradesco400. For CNAB 400, LayoutVersaoArquivo selects between two versions
 * of the record, and lines are numbered from the length of the list. For CNAB 240, a title gives
 * three segments numbered from its place in the list of titles, so no counter is kept. The code
 * tables depend on the layout set in the component, which must be chosen before codes are read or
 * written.
 */
#include "boleto/banks/RUDaBancoBradescoMoneyPlus.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "boleto/banks/RUDaOcorrenciasCompartilhadas.h"
#include "boleto/banks/DetalheBradesco400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Gives an amount as whole cents in n digits: 150.00 with n = 15 is 000000000015000. Half-even
// rounding matters only for values with more than two decimals, as 10.125 gives 1012.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
}  // namespace

// The base is TRUDaBancoClass and not the Bradesco class, so settings that look the same are held
// separately, and a change made there does not reach this bank.
TRUDaBancoBradescoMoneyPlus::TRUDaBancoBradescoMoneyPlus(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 7;
  Nome = "MONEYPLUS";
  Numero = 274;
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
  // Any value other than 2 selects the first version of the CNAB 400 detail, so this one does; the
  // second has to be set from outside the constructor.
  LayoutVersaoArquivo = 84;
  LayoutVersaoLote = 42;
  DensidadeGravacao = "06250";
  // Unlike bank 237, whose lower limit is 0, the multipliers are bounded by 2 and 7 here.
  ModuloMultiplicadorInicial = 2;
  ModuloMultiplicadorFinal = 7;
  CodParametroMovimento = "MX";
}

std::string TRUDaBancoBradescoMoneyPlus::TextoDigitoFinal() {
  // Reads what the last modulo calculation left in Modulo, so that has to run first. Only
  // remainder 1 is replaced, since 11 - 1 would not fit in one character; for the others the
  // calculated digit is used.
  return Modulo.ModuloFinal == 1 ? "P" : std::to_string(Modulo.DigitoFinal);
}

// Carteira and title number go in unpadded, so they must already be 2 and 11 characters long: 4 +
// 2 + 11 + 7 + 1 gives the 25 of the free field. The account is cut to its last 7 characters or
// filled with zeros on the left.
std::string TRUDaBancoBradescoMoneyPlus::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return PadLeft(Digits(c.Agencia()), static_cast<std::size_t>(TamanhoAgencia), '0') + t.Carteira() +
         t.NossoNumero() + PadLeft(Right(c.Conta(), 7), 7, '0') + "0";
}

std::string TRUDaBancoBradescoMoneyPlus::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.Carteira() + "/" + t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

rtl::Decimal TRUDaBancoBradescoMoneyPlus::CalcularPercentualMulta(const TRUDaTitulo& t) { return PercentualMultaSobreValor(t, 2); }

// This and the next two lookups read the layout at the moment of the call. They share one setting,
// so a code and its type match only while it stays unchanged between the calls.
std::string TRUDaBancoBradescoMoneyPlus::TipoOcorrenciaToDescricao(TO v) {
  return ocorrencias::TipoOcorrenciaToDescricao(v, RUDaBoleto().LayoutRemessa);
}
TO TRUDaBancoBradescoMoneyPlus::CodOcorrenciaToTipo(int codigo) {
  return ocorrencias::CodOcorrenciaToTipo(codigo, RUDaBoleto().LayoutRemessa);
}
std::string TRUDaBancoBradescoMoneyPlus::TipoOcorrenciaToCod(TO v) {
  return ocorrencias::TipoOcorrenciaToCod(v, RUDaBoleto().LayoutRemessa);
}
std::string TRUDaBancoBradescoMoneyPlus::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  return MotivoRejeicao400(v, motivo, TListaMotivos400::MoneyPlus);
}
// Takes no layout, unlike the lookups above: a number gives the same type for CNAB 240 and CNAB
// 400.
TO TRUDaBancoBradescoMoneyPlus::CodOcorrenciaToTipoRemessa(int codigo) {
  return ocorrencias::CodOcorrenciaToTipoRemessa(codigo);
}

// Gives the two-character movement code. Whatever is not c240 gets the CNAB 400 code. An
// instruction with no code of its own in the chosen layout gives "01", as does an unlisted type:
// toRemessaDispensarJuros is "13" in CNAB 240 but "01" in CNAB 400.
std::string TRUDaBancoBradescoMoneyPlus::TipoOcorrenciaToCodRemessa(TO v) {
  const bool c240 = RUDaBoleto().LayoutRemessa == TRUDaLayoutRemessa::c240;
  switch (v) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    // From here on the layout can change the code, and the same number may stand for different
    // instructions. "07" grants a discount in CNAB 240 but is toRemessaAlterarControleParticipante
    // in CNAB 400; "08" and "31" differ in the same way. A new case therefore needs both values
    // checked.
    case TO::toRemessaConcederDesconto: return c240 ? "07" : "01";
    case TO::toRemessaCancelarDesconto: return c240 ? "08" : "01";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return c240 ? "10" : "18";
    case TO::toRemessaCancelarInstrucaoProtesto: return c240 ? "11" : "19";
    case TO::toRemessaDispensarJuros: return c240 ? "13" : "01";
    case TO::toRemessaAlterarNomeEnderecoSacado: return c240 ? "31" : "01";
    case TO::toRemessaAlterarNumeroControle: return c240 ? "01" : "08";
    case TO::toRemessaOutrasOcorrencias: return c240 ? "01" : "31";
    case TO::toRemessaAlterarControleParticipante: return c240 ? "01" : "07";
    case TO::toRemessaTransferenciaCarteira: return c240 ? "01" : "23";
    case TO::toRemessaDevTransferenciaCarteira: return c240 ? "01" : "24";
    case TO::toRemessaProtestoFinsFalimentares: return c240 ? "01" : "03";
    case TO::toRemessaAlterarValorTitulo: return c240 ? "01" : "20";
    case TO::toRemessaDispensarMulta: return c240 ? "15" : "01";
    case TO::toRemessaNegativacaoSemProtesto: return c240 ? "45" : "01";
    case TO::toRemessaBaixaTituloNegativadoSemProtesto: return c240 ? "46" : "01";
    default: return "01";
  }
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoBradescoMoneyPlus::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  // Appends one to three lines: the type-1 detail, the type-2 messages when there are any and, in
  // the second version only, the type-7 guarantor.
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string nn, dv;
  NossoNumeroEDigitoRemessa(nn, dv, t);
  const bool v2 = LayoutVersaoArquivo == 2;
  // Formatted once and used in both the type-1 and the type-7 record, so the two name the same
  // account. Carteira "9" becomes "009" and agency "1234" becomes "01234"; text that is not a
  // number becomes zeros.
  const std::string carteira = IntZero(StrToIntDef(Trim(t.Carteira()), 0), 3);
  const std::string agencia = IntZero(StrToIntDef(Digits(c.Agencia()), 0), 5);
  const std::string conta = IntZero(StrToIntDef(Digits(c.Conta()), 0), 7);
  const std::string digitoConta = PadLeft(Trim(c.ContaDigito), 1, '0');
  // The test on the joined text also covers an empty list, so Mensagem[0] is read only when there
  // is a first message. If that one is blank but a later one is not, the field is still blank.
  const std::string mensagem = !Trim(Join(t.Mensagem, "")).empty() ? t.Mensagem[0] : std::string();
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 19, Replicate('0', 19), "Zeros")(21, 1, "0", "Zero")(22, 3, carteira, "Carteira")
   (25, 5, agencia, "Agência")(30, 7, conta, "Conta")(37, 1, digitoConta, "Dígito da conta");
  // Bradesco's detail with a seu número of 15; the second version names bank 274 and
  // modality "01" and leaves the issue, the notice and the instructions blank.
  CamposBradesco400(r, t,
                    {.seuNumero = PadRight(t.SeuNumero, 15),
                     .banco = v2 ? "274" : "000",
                     .multa = MultaBradesco400(t, IntZero(CalcularPercentualMulta(t).scaled(2), 4)),
                     .nossoNumero = PadLeft(nn, 11, '0'),
                     .digito = PadLeft(dv, 1, '0'),
                     .emissao = v2 ? " " : CodigoCarteiraEnvio(t),
                     .uso = v2 ? "             01" : "            2  ",
                     .ocorrencia = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo),
                     .especie = PadRight(DefineEspecieDoc(t), 2),
                     .instrucoes = v2 ? "    " : InstrucoesProtestoBaixa(t),
                     .tipoPagador = CodigoTipoPessoaSacado(t),
                     .endereco = s.Logradouro + " " + s.Numero + " " + s.Complemento});
  // The second version leaves the message blank here too. The sequence number is taken before the
  // line is appended: with a header alone in the list, this line is 000002.
  r(315, 12, PadRight(s.Mensagem, 12), "Primeira mensagem")(327, 8, PadRight(s.CEP, 8), "CEP")
   (335, 60, v2 ? Replicate(' ', 60) : PadRight(mensagem, 60), "Segunda mensagem")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
  // Called after the detail was appended, so the size passed is the detail's own number. An empty
  // result means there is no such record and must not be appended, since it would take up a
  // number.
  const std::string tipo2 = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()));
  if (!tipo2.empty()) remessa.push_back(MaiusculasDoRegistro(tipo2));
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  // Two conditions are needed for the last record: the second version of the layout and a
  // guarantor with a name.
  if (!v2 || g.NomeAvalista.empty()) return;
  // The guarantor's address in the widths of a 400-character record.
  TRegistroCNAB a("avalista tipo 7", &t);
  // The size of the list is read again, so the number is right with or without a type-2 line:
  // after a detail at 000002 this record is 000003, or 000004 if messages came between.
  a(1, 1, "7", "Identificação")(2, 45, PadRight(g.Logradouro, 45), "Endereço do avalista")
   (47, 8, PadRight(Digits(g.CEP), 8), "CEP do avalista")(55, 20, PadRight(g.Cidade, 20), "Cidade do avalista")
   (75, 2, PadRight(g.UF, 2), "UF do avalista")(77, 290, Replicate(' ', 290), "Brancos")(367, 3, carteira, "Carteira")
   (370, 5, agencia, "Agência")(375, 7, conta, "Conta")(382, 1, digitoConta, "Dígito da conta")
   (383, 11, PadLeft(nn, 11, '0'), "Nosso número")(394, 1, PadLeft(dv, 1, '0'), "Dígito do nosso número")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(a.Texto(400)));
}

// --- CNAB 240 --------------------------------------------------------------------------

std::string TRUDaBancoBradescoMoneyPlus::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string banco = IntZero(Numero, 3);
  const std::string movimento = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  // Three numbers are reserved per title: index 0 uses 1 to 3 and index 1 uses 4 to 6. This holds
  // only while exactly three segments are written per title; making one optional would leave gaps.
  // The title is looked up by address, so t must be the object held in the list and not a copy.
  // Repeating the call gives the same numbers.
  const int base = 3 * RUDaBoleto().ListadeBoletos().IndexOf(&t);
  // n is the segment's place within the title, 1 to 3, and has to follow the order in which the
  // texts are joined at the end.
  auto inicio = [&](TRegistroCNAB& r, int n, const char* segmento) {
    r(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")(9, 5, IntZero(base + n, 5), "Sequencial")
     (14, 1, segmento, "Segmento")(15, 1, " ", "Branco")(16, 2, movimento, "Movimento");
  };
  // A protest needs a date and a positive number of days; without both, the code is "3" and the
  // term "00".
  const bool protesto = !t.DataProtesto().isNull() && t.DiasDeProtesto() > 0;
  // The date must be later than the due date, so the difference written as the term is at least
  // one day. Otherwise the code is "2" with "000".
  const bool baixa = !t.DataBaixa.isNull() && t.DataBaixa > t.Vencimento();
  const std::string responsavel = CodigoResponEmissao();
  TRegistroCNAB p("segmento P", &t);
  inicio(p, 1, "P");
  // One responsibility code fills both column 61 and column 62. Interest and discount become zeros
  // unless positive, while IOF and rebate are written as they are.
  p(18, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(23, 1, PadRight(c.AgenciaDigito, 1, '0'), "Dígito da agência")
   (24, 12, PadLeft(c.Conta(), 12, '0'), "Conta")(36, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (37, 1, " ", "Branco")(38, 3, PadLeft(t.Carteira(), 3, '0'), "Carteira")(41, 5, "00000", "Zeros")
   (46, 11, PadLeft(t.NossoNumero(), 11, '0'), "Nosso número")
   (57, 1, PadLeft(CalcularDigitoVerificador(t), 1, '0'), "Dígito do nosso número")
   (58, 1, CodigoCaracTitulo(t), "Característica")(59, 2, "11", "Cadastramento e documento")
   (61, 1, responsavel, "Emissão")(62, 1, responsavel, "Distribuição")
   (63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 6, "000000", "Agência cobradora")(107, 2, PadRight(DefineEspecieDoc(t), 2), "Espécie")
   (109, 1, LetraAceiteAN(t), "Aceite")(110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")
   (118, 1, CodigoJurosMora(t), "Código de juros")(119, 8, DataJurosMora(t, "ddmmyyyy"), "Data de juros")
   (127, 15, t.ValorMoraJuros.isPositive() ? cents(t.ValorMoraJuros, 15) : Replicate('0', 15), "Juros")
   (142, 1, CodigoDescontoTitulo(t), "Código de desconto")(143, 8, DefineDataDesconto(t, "ddmmyyyy"), "Data do desconto")
   (151, 15, t.ValorDesconto.isPositive() ? cents(t.ValorDesconto, 15) : Replicate('0', 15), "Desconto")
   (166, 15, cents(t.ValorIOF, 15), "IOF")(181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(t.SeuNumero.empty() ? t.NumeroDocumento : t.SeuNumero, 25), "Uso da empresa")
   (221, 1, protesto ? CodigoTipoDiasProtesto(t) : "3", "Código de protesto")
   (222, 2, protesto ? NumeroSemCorte(t.DiasDeProtesto(), 2) : "00", "Prazo de protesto")
   (224, 1, baixa ? "1" : "2", "Código de baixa")
   (225, 3, baixa ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataBaixa), 3) : "000", "Prazo de baixa")
   (228, 2, "09", "Moeda")(230, 10, Replicate('0', 10), "Contrato")(240, 1, " ", "Branco");
  // Split after removing punctuation, so 12345-678 gives "12345" and "678".
  const std::string cep = Digits(s.CEP);
  TRegistroCNAB q("segmento Q", &t);
  inicio(q, 2, "Q");
  // The guarantor's columns, 154 to 209, are filled with zeros and blanks whatever the title
  // holds.
  q(18, 1, s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1", "Tipo de inscrição do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 5, PadLeft(Copy(cep, 1, 5), 5, '0'), "CEP")
   (134, 3, PadRight(Right(cep, 3), 3), "Sufixo do CEP")(137, 15, PadRight(s.Cidade, 15), "Cidade")
   (152, 2, PadRight(s.UF, 2), "UF")(154, 16, Replicate('0', 16), "Avalista")(170, 40, Replicate(' ', 40), "Brancos")
   (210, 3, "000", "Banco correspondente")(213, 28, Replicate(' ', 28), "Brancos");
  TRegistroCNAB r("segmento R", &t);
  inicio(r, 3, "R");
  // The 48 zeros cover two discount groups of 24 columns, each with type, date and value, and end
  // at 65, just before the fine. The segment is written even when there is no fine, which the
  // numbering above relies on.
  r(18, 48, Replicate('0', 48), "Descontos 2 e 3")(66, 1, CodigoMultaTitulo(t), "Código da multa")
   (67, 8, DataMultaTitulo(t, "ddmmyyyy"), "Data da multa")
   (75, 15, t.PercentualMulta.isPositive() ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
   (90, 110, Replicate(' ', 110), "Brancos")(200, 8, "00000000", "Zeros")(208, 8, "00000000", "Banco e agência")
   (216, 1, " ", "Branco")(217, 12, Replicate('0', 12), "Conta")(229, 2, "  ", "Brancos")(231, 1, "3", "Aviso")
   (232, 9, Replicate(' ', 9), "Brancos");
  // CRLF stands between the segments but not after the last one, so the caller has to end the
  // line.
  return p.Texto(240) + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240);
}

}  // namespace boleto
