/*
 * Turns Banco Safra boletos into bar code digits, printed fields and CNAB 400 remittance records,
 * and reads the bank's CNAB 400 return back into titles. Two tables tie bank codes to occurrence
 * types, one for the return and one for the remittance, and the conversion methods search them
 * with a fallback for whatever is not listed. A remittance is written as header, details, trailer
 * into one string list: the header clears the running totals, each detail adds to them and the
 * trailer prints them. On reading, the header is checked against the configured assignor before
 * details are taken.
 */
#include "boleto/banks/RUDaBancoSafra.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoSafraMotivos.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Serves three searches: code to type, type to code, and code to text. Each type stands in one row
// only, so the search by type has a single answer; keep that so when adding a row.
constexpr tabela::Ocorrencia kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-ENTRADA CONFIRMADA"},
    {3, TO::toRetornoRegistroRecusado, "03-ENTRADA REJEITADA"},
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-TRANSFERÊNCIA DE CARTEIRA (ENTRADA)"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-TRANSFERÊNCIA DE CARTEIRA (BAIXA)"},
    {6, TO::toRetornoLiquidado, "06-LIQUIDAÇÃO NORMAL"},
    {7, TO::toRetornoLiquidadoParcialmente, "07-LIQUIDAÇÃO PARCIAL"},
    {9, TO::toRetornoBaixaAutomatica, "09-BAIXADO AUTOMATICAMENTE"},
    {10, TO::toRetornoBaixadoInstAgencia, "10-BAIXADO CONFORME INSTRUÇÕES"},
    {11, TO::toRetornoTituloEmSer, "11-TÍTULOS EM SER (PARA ARQUIVO MENSAL)"},
    {12, TO::toRetornoAbatimentoConcedido, "12-ABATIMENTO CONCEDIDO"},
    {13, TO::toRetornoAbatimentoCancelado, "13-ABATIMENTO CANCELADO"},
    {14, TO::toRetornoVencimentoAlterado, "14-VENCIMENTO ALTERADO"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {16, TO::toRetornoBaixadoFrancoPagamento, "16-BAIXADO POR ENTREGA FRANCO DE PAGAMENTO"},
    {17, TO::toRetornoEntradaBorderoManual, "17-ENTRADA POR BORDERO MANUAL"},
    {18, TO::toRetornoAlteracaoUsoCedente, "18-ALTERACAO DE USO DO CEDENTE"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-CONFIRMAÇÃO DE INSTRUÇÃO DE PROTESTO"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-CONFIRMAÇÃO DE SUSTAR PROTESTO"},
    {21, TO::toRetornoTransferenciaCedente, "21-TRANSFERÊNCIA DE CEDENTE"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-TÍTULO ENVIADO A CARTÓRIO"},
    {40, TO::toRetornoBaixaPorProtesto, "40-BAIXA DE TÍTULO PROTESTADO"},
    {41, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "41-LIQUIDAÇÃO DE TÍTULO BAIXADO"},
    {42, TO::toRetornoRetiradoDeCartorio, "42-TÍTULO RETIRADO DO CARTÓRIO"},
    {43, TO::toRetornoDespesaCartorio, "43-DESPESA DE CARTÓRIO"},
    {44, TO::toRetornoDebitoDiretoAutorizado, "44-ACEITE DO TÍTULO DDA PELO SACADO"},
    {45, TO::toRetornoDebitoDiretoNaoAutorizado, "45-NÃO ACEITE DO TÍTULO DDA PELO SACADO"},
    {51, TO::toRetornoRecebimentoInstrucaoAlterarValorTitulo, "51-VALOR DO TÍTULO ALTERADO"},
    {52, TO::toRetornoAlteracaoDataEmissao, "52-ACERTO DE DATA DE EMISSAO"},
    {53, TO::toRetornoAlteracaoEspecie, "53-ACERTO DE COD ESPECIE DOCTO"},
    {54, TO::toRetornoAlteracaoSeuNumero, "54-ALTERACAO DE SEU NUMERO"},
    {60, TO::toRetornoEqualizacaoVendor, "60-EQUALIZACAO VENDOR"},
    {77, TO::toRetornoRecebimentoInstrucaoAlterarJuros, "77-ALT. INSTR. COBR. - JUROS"},
};

// CNAB 400 movement codes of the remittance.
constexpr tabela::CodigoTipo kRemessa400[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarExclusivoCliente},
    {8, TO::toRemessaAlterarNumeroControle},
    {9, TO::toRemessaProtestar},
    {10, TO::toRemessaNaoProtestar},
    {11, TO::toRemessaNaoCobrarJurosMora},
    {16, TO::toRemessaCobrarJurosMora},
    {31, TO::toRemessaAlterarValorTitulo},
};

// Letters are matched after trimming and in upper case only. Anything else passes through padded
// to two columns, so a title that already carries a numeric code such as 01 keeps it.
std::string especie400(const std::string& especie) {
  const std::string e = Trim(especie);
  if (e == "DM") return "01";
  if (e == "NP") return "02";
  if (e == "NS") return "03";
  if (e == "RC") return "05";
  if (e == "DS") return "09";
  return PadLeft(e, 2);
}

// Unlike DataOuZeros, a null date leaves the field blank. The width n sizes only the blanks; a
// real date takes six characters, so n has to be 6 for both cases to fill the same columns.
std::string dataOuBrancos(const rtl::Date& d, std::size_t n) {
  return d.isNull() ? Replicate(' ', n) : FormatDate(d, "ddmmyy");
}

// A day in dd/mm/yy, null unless the day and month are given.
rtl::Date dataSeInformada(const std::string& ddmmyy) {
  // The first two characters alone decide: 000000 becomes a null date without reaching the parser,
  // while other content goes on to ParseDDMMYY.
  return Copy(ddmmyy, 1, 2) == "00" ? rtl::Date{} : ParseDDMMYY(ddmmyy);
}
}  // namespace

TRUDaBancoSafra::TRUDaBancoSafra(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 7;
  Nome = "Banco Safra";
  Numero = 422;
  TamanhoAgencia = 5;
  // Also the width LerHeaderRetorno400 cuts from the return detail: eight columns from 23, ending
  // just before the account digit in column 31.
  TamanhoConta = 8;
  TamanhoCarteira = 1;
  TamanhoMaximoNossoNum = 9;
  LayoutVersaoArquivo = 87;
  LayoutVersaoLote = 45;
}

// The base class counters are cleared first, then the bank's own, including the four per-portfolio
// counts and amounts. The remittance number is left alone because the header assigns it.
void TRUDaBancoSafra::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fSequencia = 0;
  for (int i = 0; i < 4; ++i) {
    fQuantidadeCobranca[i] = 0;
    fValorCobranca[i] = rtl::Decimal();
  }
  fQuantidadeTitulos400 = 0;
  fValorTotal400 = rtl::Decimal();
}

// Right cuts before PadLeft fills, so the result keeps the low-order end: 123 becomes 00123 and
// 0012345 becomes 12345.
std::string TRUDaBancoSafra::Agencia5() const { return PadLeft(Right(Cedente().Agencia(), 5), 5, '0'); }

// Filling on the other side gives a different number from Agencia5: 123 becomes 12300 here, so the
// two must not be swapped.
std::string TRUDaBancoSafra::AgenciaDireita5() const { return PadRight(Cedente().Agencia(), 5, '0'); }

// Modulus 11 over the title number alone. Remainders 0 and 1 are handled apart because 11 minus
// them would give the two-digit 11 and 10; they become 1 and 0. Others are subtracted from 11, so
// remainder 2 gives 9 and remainder 10 gives 1.
std::string TRUDaBancoSafra::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.Documento = t.NossoNumero();
  Modulo.Calcular();
  const int resto = Modulo.ModuloFinal;
  if (resto == 0) return "1";
  if (resto == 1) return "0";
  return std::to_string(11 - resto);
}

// The bar code and columns 63 to 71 of the remittance detail use this same text, so a change here
// reaches both. The number goes without its check digit: 1234567 becomes 001234567.
std::string TRUDaBancoSafra::MontarCampoNossoNumero(TRUDaTitulo& t) { return PadLeft(Right(t.NossoNumero(), 9), 9, '0'); }

// Agency 123, account 123456 and digit 7 print as 00123 / 001234567, with no separator before the
// account digit.
std::string TRUDaBancoSafra::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return Agencia5() + " / " + PadLeft(c.Conta(), 8, '0') + PadLeft(c.ContaDigito, 1, '0');
}

// After bank, currency 9, due-date factor and amount comes the 25-digit free field: 7, agency (5),
// account (8), account digit (1), title number (9) and a closing 2. These widths must keep adding
// up to 25, or every later position of the bar code shifts.
std::string TRUDaBancoSafra::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return CodigoBarrasComDigito(std::to_string(Numero) + "9" + FatorDeVencimento(t.Vencimento()) +
                               ValorCodigoBarras(t) + "7" + Agencia5() + Trim(PadLeft(c.Conta(), 8, '0')) +
                               PadLeft(c.ContaDigito, 1, '0') + MontarCampoNossoNumero(t) + "2");
}

// The local type has no initial value and is read only when the search succeeds; an unlisted code
// becomes toRetornoOutrasOcorrencias.
TO TRUDaBancoSafra::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoSafra::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kRetorno, v, codigo) ? codigo : "02";
}

// Goes from type to code, then from code to text, so it inherits the 02 fallback of
// TipoOcorrenciaToCod. The null test matters because a std::string cannot be built from a null
// pointer.
std::string TRUDaBancoSafra::TipoOcorrenciaToDescricao(TO v) {
  const char* texto = tabela::Texto(kRetorno, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return texto != nullptr ? texto : "";
}

// Only a refused entry has reasons to describe; for other occurrence types the answer is empty,
// whatever the number.
std::string TRUDaBancoSafra::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  return v == TO::toRetornoRegistroRecusado ? safra::MotivoRejeicao(motivo) : std::string();
}

// Code 1 is not in kRemessa400 and reaches toRemessaRegistrar through the fallback, as does any
// unknown code.
TO TRUDaBancoSafra::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  return tabela::Tipo(kRemessa400, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

// Has to run before the details: it clears the count and total that the trailer prints and keeps
// the remittance number that details and trailer repeat.
void TRUDaBancoSafra::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  fQuantidadeTitulos400 = 0;
  fValorTotal400 = rtl::Decimal();
  fNumeroRemessa = numeroRemessa;
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Each group gives start column (from 1), width, value and field name. The fields follow one
  // another without gaps up to column 400, so resizing one means moving its neighbours. The
  // sequence is fixed at 000001, which matches the later records only if the list starts empty.
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")(27, 5, Agencia5(), "Agência")
   (32, 8, PadLeft(c.Conta(), 8, '0'), "Conta")(40, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (41, 6, Replicate(' ', 6), "Brancos")(47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, std::to_string(Numero), "Banco")
   (80, 15, PadRight("BANCO SAFRA", 15), "Nome do banco")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")
   (101, 291, Replicate(' ', 291), "Brancos")(392, 3, IntZero(numeroRemessa, 3), "Número da remessa")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

void TRUDaBancoSafra::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string ocorrencia = "01";
  // The result is ignored on purpose: a type not in the table keeps the 01 set above, which is
  // registration.
  tabela::Codigo(kRemessa400, t.OcorrenciaOriginal.Tipo, ocorrencia);
  const std::int64_t instrucao3 = StrToIntDef(Trim(std::as_const(t).Adicionais().Instrucao3), 0);
  // A fine is sent only on registration, with a positive percentage and one of the first two
  // instructions starting with 16.
  const bool multa = ocorrencia == "01" && t.PercentualMulta.isPositive() &&
                     (Copy(t.Instrucao1, 1, 2) == "16" || Copy(t.Instrucao2, 1, 2) == "16");
  // Both forms fill the same 13 columns, so a title with a fine does not send its rebate. A 2%
  // fine from 15/03/24 gives 150324, 0200 and 000, that is 1503240200000; a rebate of 10.50 gives
  // 0000000001050.
  const std::string multaOuAbatimento =
      multa ? DataOuZeros(t.DataMulta, "ddmmyy") + IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 4) + "000"
            : cents(t.ValorAbatimento, 13);
  const std::string pessoa =
      s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "03";

  TRegistroCNAB r("detalhe tipo 1", &t);
  // Fields are contiguous from 1 to 400. A third instruction of 1 or more goes to columns 106-107
  // and forces 10 into the second instruction, replacing the title's own: 5 is written as 05 there
  // and 10 in columns 159-160. The sequence is the list size plus one, taken before the record is
  // added, so the first detail after the header is 000002.
  r(1, 1, "1", "Identificação")(2, 2, c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02", "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")(18, 5, Agencia5(), "Agência")
   (23, 8, PadLeft(c.Conta(), 8, '0'), "Conta")(31, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (32, 6, Replicate(' ', 6), "Brancos")(38, 25, PadRight(t.SeuNumero, 25), "Seu número")
   (63, 9, MontarCampoNossoNumero(t), "Nosso número")(72, 14, Replicate(' ', 14), "Brancos")
   (86, 6, dataOuBrancos(t.DataMoraJuros, 6), "Data dos juros")(92, 10, Replicate(' ', 10), "Brancos")
   (102, 1, "0", "Zero")(103, 2, "00", "Zeros")(105, 1, " ", "Branco")
   (106, 2, IntZero(instrucao3, 2), "Instrução 3")(108, 1, PadLeft(t.Carteira(), 1), "Carteira")
   (109, 2, ocorrencia, "Ocorrência")(111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, std::to_string(Numero), "Banco")(143, 5, "00000", "Agência cobradora")
   (148, 2, especie400(t.EspecieDoc), "Espécie")(150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")(157, 2, PadLeft(Trim(t.Instrucao1), 2, '0'), "Instrução 1")
   (159, 2, instrucao3 >= 1 ? std::string("10") : PadLeft(Trim(t.Instrucao2), 2, '0'), "Instrução 2")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")(174, 6, DataOuZeros(t.DataDesconto, "ddmmyy"), "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, multaOuAbatimento, "Multa ou abatimento")(219, 2, pessoa, "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 40, PadRight(s.Logradouro + " " + s.Numero, 40), "Endereço")
   (315, 10, PadRight(s.Bairro, 10), "Bairro")(325, 2, "  ", "Brancos")(327, 8, PadRight(s.CEP, 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 30, PadRight(s.SacadoAvalista().NomeAvalista, 30), "Avalista")(382, 7, Replicate(' ', 7), "Brancos")
   (389, 3, "422", "Banco")(392, 3, IntZero(fNumeroRemessa, 3), "Número da remessa")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(r.Texto(400));
  // Totals move only after the record is in the list, so a title whose record fails to build is
  // not counted in the trailer.
  fValorTotal400 += t.ValorDocumento();
  ++fQuantidadeTitulos400;
}

// Must come after the last detail, since it prints the totals gathered so far. With a header and
// two details in the list its sequence is 000004.
void TRUDaBancoSafra::GerarRegistroTrailler400(TStringList& remessa) {
  TRegistroCNAB r("trailer", nullptr);
  r(1, 1, "9", "Identificação")(2, 367, Replicate(' ', 367), "Brancos")
   (369, 8, IntZero(fQuantidadeTitulos400, 8), "Quantidade de títulos")(377, 15, cents(fValorTotal400, 15), "Valor total")
   (392, 3, IntZero(fNumeroRemessa, 3), "Número da remessa")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

void TRUDaBancoSafra::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // Runs before anything is stored. The default of -1 makes an unreadable bank number fail the
  // comparison too.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string codigoEmpresa = Trim(Col(h, 27, 14));
  const std::string nome = Trim(Col(h, 47, 30));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 392, 3), 0));

  // The agency, account and document are those of the first detail; a file of only a
  // header and a trailer has none to compare or take.
  const std::string_view d = retorno.size() > 1 && Col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  const std::string agencia = Trim(Col(d, 18, 5));
  const std::string agenciaDigito = Trim(Col(d, 22, 1));
  const std::string conta = Trim(Col(d, 23, static_cast<std::size_t>(TamanhoConta)));
  const std::string contaDigito = Col(d, 31, 1);
  ValidarDadosRetorno(agencia, conta);
  // The configured code is zero-filled to 14 digits to match the file's form, so 123 is compared
  // as 00000000000123. The check is skipped when the assignor is to be read from the file, as
  // there is then nothing to match.
  if (!b.LeCedenteRetorno && PadLeft(c.CodigoCedente, 14, '0') != codigoEmpresa)
    throw ERUDaBoletoException("Código da Empresa do arquivo inválido");
  // The file's assignor replaces the configured one only when it is read for it.
  if (!d.empty() && b.LeCedenteRetorno) {
    // Only 1 means an individual; any other value, even an unreadable one, is taken as a company.
    c.TipoInscricao = StrToIntDef(Col(d, 2, 2), 0) == 1 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    // An unreadable document is refused rather than silently ignored.
    c.SetCNPJCPF(Col(d, 4, 14));
    // Code and name come from the header record, while document, agency and account come from the
    // first detail.
    c.CodigoCedente = codigoEmpresa;
    c.Nome = nome;
    c.SetAgencia(agencia);
    c.AgenciaDigito = agenciaDigito;
    c.SetConta(conta);
    c.ContaDigito = contaDigito;
  }
}

void TRUDaBancoSafra::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.SetNossoNumero(Col(l, 63, 9));
  t.SetCarteira(Col(l, 108, 1));
  const int ocorrencia = static_cast<int>(StrToIntDef(Col(l, 109, 2), 0));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // The three reason columns are read only for code 03. Raw code and description are pushed
  // together, so both lists keep matching indexes.
  if (ocorrencia == 3) {
    const std::string motivo = Col(l, 105, 3);
    t.MotivoRejeicaoComando.push_back(motivo);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(
        TO::toRetornoRegistroRecusado, static_cast<int>(StrToIntDef(Trim(motivo), 0))));
  }
  t.NumeroDocumento = Col(l, 117, 10);
  t.SetVencimento(dataSeInformada(Col(l, 147, 6)));
  // Amounts are 13 digits with the last two as cents: 0000000012345 is 123.45.
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.EspecieDoc = Col(l, 174, 2);
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  // Goes through dataSeInformada because a title not yet credited may carry zeros here, which give
  // a null date.
  t.DataCredito = dataSeInformada(Col(l, 296, 6));
}

}  // namespace boleto
