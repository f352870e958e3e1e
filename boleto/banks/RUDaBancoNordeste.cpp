/*
 * Produces and reads what boletos of bank 004 need: check digit, barcode, printed fields, CNAB 400
 * remittance records and the CNAB 400 return. On the way out, the detail record, the barcode and
 * the printed number take their digit from the same calculation, and the records go into one list
 * whose size gives the next sequential number. On the way back, the header is checked and read
 * first, then a detail is turned into a title through the occurrence table and a run of one-column
 * rejection flags. The digit calculation works on the inherited Modulo object, whose settings must
 * be reset before use. Field widths set in the constructor also decide how many columns the return
 * header reader takes.
 */
#include "boleto/banks/RUDaBancoNordeste.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "boleto/banks/RUDaMovimentos400.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Turns an amount into whole cents, zero-filled to n digits: 12.34 with n = 13 gives
// "0000000001234". A half cent goes to the even neighbour, so 0.125 gives 12 cents and 0.135 gives
// 14.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Searched in both directions: by number for the type and the text, by type for the code. Each
// type has one row, so the search by type has a single answer; a second row for the same type
// would make it depend on the order of the rows.
constexpr tabela::Ocorrencia kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {4, TO::toRetornoAlteracaoUsoCedente, "04-Alteraçao"},
    {6, TO::toRetornoLiquidado, "06-Liquidação normal"},
    {7, TO::toRetornoLiquidadoPorConta, "07-Pagamento por Conta"},
    {8, TO::toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
    {9, TO::toRetornoBaixaSimples, "09-Baixa Simples"},
    {10, TO::toRetornoBaixaPorProtesto, "10-Devolvido/Protestado"},
    {11, TO::toRetornoTituloEmSer, "11-Titulo em Ser"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoBaixaAutomatica, "15-Baixa Automática"},
    {18, TO::toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação de Sustar Protesto"},
    {21, TO::toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {22, TO::toRetornoAlteracaoSeuNumero, "22-Alteração de Seu Número"},
    {51, TO::toRetornoRegistroRecusado, "51-Entrada Rejeitada"},
};

// Reason n of the flag at column 279 + n.
constexpr const char* kMotivosColuna[77] = {
    "01-Falta valor do IOC.",
    "02-Não permite desconto/abatimento.",
    "03-Código do serviço inválido.",
    "04-Novo vencimento igual/menor que o da entrada.",
    "05-Novo vencimento igual ao do título.",
    "06-Espécie documento inválida.",
    "07-Espécie documento inexistente.",
    "08-Tipo operação inválida.",
    "09-Tipo operação inexistente.",
    "10-Contrato proibido para esta carteira.",
    "11-Falta número do contrato.",
    "12-Proibido informar tipo de conta.",
    "13-Tipo de conta do contrato inexistente.",
    "14-Dígito de contrato não confere.",
    "15-Contrato inexistente.",
    "16-Data de emissão inválida.",
    "17-Falta Valor do Título.",
    "18-Vencimento Inválido.",
    "19-Data Vencimento Anterior a Emissão.",
    "20-Falta Vencimento Desconto.",
    "21-Data Desconto Inválida.",
    "22-Data Desconto Posterior ao Vencimento.",
    "23-Falta valor desconto.",
    "24-Falta mora-1-dia.",
    "25-Banco/agência cobrador inexistente.",
    "26-Banco cobrador diferente de 004.",
    "27-Número CNPJ ou CPF do sacado inválido.",
    "28-Falta nome do sacado.",
    "29-Falta endereço do sacado.",
    "30-Falta cidade do sacado.",
    "31-Falta estado do sacado.",
    "32-Estado do sacado inválido.",
    "33-Falta CEP do sacado.",
    "34-CEP do sacado inválido.",
    "35-Número de inscrição do sacado duplicado.",
    "36-Falta número do título.",
    "37-Título já cadastrado.",
    "38-Título não cadastrado.",
    "39-Nosso Número não numérico.",
    "40-Nosso Número duplicado.",
    "41-Dígito Nosso Número com Erro.",
    "42-Valor do abatimento inválido.",
    "43-Abatimento maior que o valor do título.",
    "44-Título sem abatimento a cancelar.",
    "45-Valor do desconto inválido.",
    "46-Desconto maior que o valor do título.",
    "47-Instrução de protesto inválida.",
    "48-Prazo de protesto inválido.",
    "49-Título já protestado.",
    "50-Título sem instrução de protesto a sustar.",
    "51-Código de ocorrência inválido.",
    "52-Ocorrência não permitida para a carteira.",
    "53-Título em cartório.",
    "54-Título baixado.",
    "55-Título liquidado.",
    "56-Agência/conta do cedente inválida.",
    "57-Cedente não cadastrado.",
    "58-Seu número não informado.",
    "59-Moeda inválida.",
    "60-Valor de mora inválido.",
    "61-Data de mora inválida.",
    "62-Percentual de multa inválido.",
    "63-Data de multa inválida.",
    "64-Valor do IOC inválido.",
    "65-Nome do sacador/avalista não informado.",
    "66-CNPJ ou CPF do sacador/avalista inválido.",
    "67-Aceite inválido.",
    "68-Data de emissão posterior ao processamento.",
    "69-Alteração de vencimento não permitida.",
    "70-Alteração de dados não permitida.",
    "71-Baixa não permitida para título em cartório.",
    "72-Instrução não permitida para título descontado.",
    "73-Título vencido há mais de cinco anos.",
    "74-Registro fora de sequência.",
    "75-Arquivo sem registro header.",
    "76-Número do contrato diferente do header.",
    "77-Dias vencidos superior ao prazo de devolução.",
};

// The comparison is made on the trimmed text and is case-sensitive. A kind outside the list is
// sent as given, filled to two columns, so a title that already carries a numeric code keeps it.
std::string especie(const std::string& e) {
  const std::string t = Trim(e);
  if (t == "DM") return "01";
  if (t == "NP") return "02";
  if (t == "NS") return "03";
  if (t == "CS") return "04";
  if (t == "ND") return "11";
  if (t == "DS") return "12";
  return PadRight(e, 2);
}

// Day "00" stands for no date and gives a null date without parsing: "000000" never reaches
// ParseDDMMYY. The test looks at the day alone, so blanks do go on to the parser.
rtl::Date dataSeNaoZero(const std::string& s) { return Copy(s, 1, 2) == "00" ? rtl::Date{} : ParseDDMMYY(s); }
}  // namespace

// TamanhoAgencia and TamanhoConta are also the widths read from the return header: 4 columns from
// 27 and 7 from 33, which ends the account at 39, just before its digit at 40. Numero is what the
// bank number in that header is compared with.
TRUDaBancoNordeste::TRUDaBancoNordeste(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 4;
  Digito = 3;
  Nome = "Banco do Nordeste";
  TamanhoMaximoNossoNum = 7;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
}

// The barcode gives this result two positions. A wallet returned as given must therefore already
// have two digits, or the parts after it would move.
std::string TRUDaBancoNordeste::CarteiraToTipoOperacao(const std::string& carteira) {
  if (carteira == "01" || carteira == "04") return "21";
  if (carteira == "02" || carteira == "05") return "41";
  if (carteira == "06") return "31";
  if (carteira == "I") return "51";
  return carteira;
}

// Column 280 is index 0 and column 356 is index 76, the last of the 77 texts; the range test keeps
// the index inside the table. Column 316, for example, gives index 36, which is "37-Título já
// cadastrado.".
std::string TRUDaBancoNordeste::MotivoRejeicaoColuna(int coluna) {
  return coluna >= 280 && coluna <= 356 ? kMotivosColuna[coluna - 280] : "";
}

// The digit covers the nosso número alone, without agency or account. CalculoPadrao has to come
// first: Modulo is a member kept between calls, and the reset would otherwise undo the final
// multiplier of 8 set here.
std::string TRUDaBancoNordeste::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 8;
  Modulo.Documento = t.NossoNumero();
  Modulo.Calcular();
  return std::to_string(Modulo.DigitoFinal);
}

TO TRUDaBancoNordeste::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // tipo starts without a value and is read just when the search succeeds. A code with no row,
  // including the 0 that LerDetalheRetorno400 passes for an unreadable one, becomes
  // toRetornoOutrasOcorrencias.
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoNordeste::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kRetorno, v, codigo) ? codigo : "02";
}

// Goes from type to code, from code to number and from number to text, so toRetornoLiquidado ends
// as "06-Liquidação normal". The null test covers a number that has no text.
std::string TRUDaBancoNordeste::TipoOcorrenciaToDescricao(TO v) {
  const char* texto = tabela::Texto(kRetorno, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return texto != nullptr ? texto : "";
}

// LerDetalheRetorno400 does not pass through here: its reasons come from column positions, by way
// of MotivoRejeicaoColuna.
std::string TRUDaBancoNordeste::CodMotivoRejeicaoToDescricao(TO v, int motivo) { return MotivoRejeicao400(v, motivo); }

// Uses the same movement table as GerarRegistroTransacao400, which looks up the code of a type
// there; here the lookup runs from code to type.
TO TRUDaBancoNordeste::CodOcorrenciaToTipoRemessa(int codigo) {
  return movimentos400::Tipo(codigo);
}

std::string TRUDaBancoNordeste::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The free field has 25 positions: agency 4, account 7, account digit 1, nosso número 7, its
  // digit 1, operation type 2 and three zeros. The nosso número is not padded here, so it must
  // already have its 7 digits.
  const std::string livre = PadLeft(Digits(c.Agencia()), 4, '0') + PadLeft(Digits(c.Conta()), 7, '0') +
                            PadLeft(c.ContaDigito, 1, '0') + t.NossoNumero() + CalcularDigitoVerificador(t) +
                            CarteiraToTipoOperacao(t.Carteira()) + "000";
  // The string handed over has no overall check digit yet: bank and currency (4), due-date factor
  // (4), value (10) and free field (25) make 43 positions, and the digit brings the barcode to 44.
  return CodigoBarrasComDigito("0049" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) + livre);
}

std::string TRUDaBancoNordeste::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoNordeste::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + " / " + c.Conta() + "-" + c.ContaDigito;
}

// Prints the operation type instead of the wallet itself: wallet "01" appears as "21", the same
// value the barcode carries.
std::string TRUDaBancoNordeste::MontarCampoCarteira(TRUDaTitulo& t) { return CarteiraToTipoOperacao(t.Carteira()); }

// The remittance number is not used, as this header has no column for it. The fields follow one
// another without a gap from column 1 to 400, so a change of width has to be made up in a
// neighbour. The fixed sequential 000001 requires the header to be the first record of the list.
void TRUDaBancoNordeste::GerarRegistroHeader400(int, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 4, PadLeft(Digits(c.Agencia()), 4, '0'), "Agência")(31, 2, "00", "Zeros")
   (33, 7, PadLeft(Digits(c.Conta()), 7, '0'), "Conta")(40, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (41, 6, Replicate(' ', 6), "Brancos")(47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, "004", "Banco")
   (80, 15, PadRight("B. DO NORDESTE", 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")(101, 294, Replicate(' ', 294), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

void TRUDaBancoNordeste::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string ocorrencia = movimentos400::Codigo(t.OcorrenciaOriginal.Tipo);
  const std::string i1 = Trim(t.Instrucao1), i2 = Trim(t.Instrucao2);
  // Two empty instructions give "0000". If just one is filled, the other becomes "00": "9" and an
  // empty second one give "0900".
  const std::string instrucoes = i1.empty() && i2.empty() ? "0000" : PadLeft(i1, 2, '0') + PadLeft(i2, 2, '0');
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "99";
  const bool bancoEmite = c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite;
  // "I" remains for a title that is neither simple nor linked. For the other two the digit also
  // tells who issues the boleto: 1 or 2 when it is the bank, 4 or 5 otherwise.
  std::string carac = "I";
  if (c.CaracTitulo == TRUDaCaracTitulo::tcSimples) carac = bancoEmite ? "1" : "4";
  if (c.CaracTitulo == TRUDaCaracTitulo::tcVinculada) carac = bancoEmite ? "2" : "5";
  // Zero or negative protest days are sent as "99", not as "00".
  const std::string protesto = t.DiasDeProtesto() < 1 ? "99" : NumeroSemCorte(t.DiasDeProtesto(), 2);
  // The fine's whole percentage; a fixed fine is turned into its share of the face value.
  std::int64_t percentual;
  if (t.MultaValorFixo) {
    // Cut, not rounded: the whole part of fine × 100 / face value.
    const std::int64_t valor = t.ValorDocumento().raw();
    // Both raw values carry the same decimal scale, so it cancels out in the division: a fine of
    // 5.00 on 150.00 gives 500 / 150 = 3. A face value of zero or less gives 0 and avoids dividing
    // by zero.
    percentual = valor > 0 ? t.PercentualMulta.raw() * 100 / valor : 0;
  } else {
    // Integer division by the scale drops the fraction, so 2.50 becomes 2; the field has two
    // columns and no decimals.
    percentual = t.PercentualMulta.raw() / rtl::Decimal::kScale;
  }
  // The record has room for one message of 40 columns, so just the first line of the title's
  // messages is sent.
  const std::string mensagem = !t.Mensagem.empty() ? t.Mensagem[0] : std::string();
  // A discount date before 2000 counts as not given, and the field then gets six zeros. The null
  // test comes first so that the comparison works on a real date.
  const bool descontoValido = !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1};

  TRegistroCNAB r("detalhe tipo 1", &t);
  // The sequential number is the size of the list plus one. With the header already in it, the
  // first detail gets 000002, so each record must be one entry of the list. Agency and account
  // pass through digits and a number, which drops punctuation and turns an empty value into zeros;
  // the nosso número goes in unpadded and must have 7 digits.
  r(1, 1, "1", "Identificação")(2, 16, Replicate(' ', 16), "Brancos")
   (18, 4, IntZero(StrToIntDef(Digits(c.Agencia()), 0), 4), "Agência")(22, 2, "00", "Zeros")
   (24, 7, IntZero(StrToIntDef(Digits(c.Conta()), 0), 7), "Conta")(31, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (32, 2, IntZero(percentual, 2), "Percentual de multa")(34, 4, Replicate(' ', 4), "Brancos")
   (38, 25, PadRight(t.SeuNumero, 25), "Seu número")(63, 7, t.NossoNumero(), "Nosso número")
   (70, 1, CalcularDigitoVerificador(t), "Dígito do nosso número")(71, 10, "0000000000", "Zeros")
   (81, 6, "000000", "Zeros")(87, 13, cents(t.ValorDesconto, 13), "Desconto")(100, 8, Replicate(' ', 8), "Brancos")
   (108, 1, carac, "Característica da cobrança")(109, 2, ocorrencia, "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 7, "0000000", "Zeros")(147, 1, " ", "Branco")(148, 2, especie(t.EspecieDoc), "Espécie")
   (150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "S" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")(157, 4, instrucoes, "Instruções")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, descontoValido ? FormatDate(t.DataDesconto, "ddmmyy") : "000000", "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, pessoa, "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 40, PadRight(s.Logradouro + " " + s.Numero, 40), "Endereço")
   (315, 12, PadRight(s.Complemento, 12), "Complemento")(327, 8, PadRight(s.CEP, 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 40, PadRight(mensagem, 40), "Mensagem")
   (392, 2, protesto, "Dias de protesto")(394, 1, "0", "Zero")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// RecusarRemessa must not return to this point: there is no return statement after it, and running
// off the end of a function that returns a string is undefined behaviour.
std::string TRUDaBancoNordeste::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

// Needs at least one line, since retorno[0] is read at once. The bank number is tested before
// anything is stored, so a file of another bank leaves the boleto and the assignor untouched.
void TRUDaBancoNordeste::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The default of -1 makes a blank or non-numeric bank field fail the comparison; "004" reads as
  // 4 and passes.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 47, 30));
  const std::string agencia = Trim(Col(h, 27, static_cast<std::size_t>(TamanhoAgencia)));
  const std::string conta = Trim(Col(h, 33, static_cast<std::size_t>(TamanhoConta)));
  const std::string digitoConta = Col(h, 40, 1);
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 109, 5), 0));
  b.DataArquivo = dataSeNaoZero(Col(h, 95, 6));
  b.DataCreditoLanc = dataSeNaoZero(Col(h, 120, 6));
  // The inscription is the first detail's: a file without movement (a header and its
  // trailer) has none, and the assignor's stays as it is.
  const std::string_view d = retorno.size() > 1 && Col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  // An unreadable type becomes 0, which matches none of the cases below and leaves the assignor's
  // kind of person unchanged.
  const int tipo = static_cast<int>(StrToIntDef(Col(d, 2, 2), 0));
  // The inscription field spans columns 4 to 17. For type 11 the CPF is its last 11 columns, 7 to
  // 17; for other types the 14 columns are taken whole.
  const std::string inscricao = fiscal::DocumentoSemMascara(tipo == 11 ? Col(d, 7, 11) : Col(d, 4, 14));
  // Has to stay ahead of the block below: once the setters have run, the assignor holds the file's
  // own agency and account, and there would be nothing left to compare them with.
  ValidarDadosRetorno(agencia, conta, inscricao, false);
  // The file replaces the assignor's data only when it is read for them.
  if (b.LeCedenteRetorno) {
    // Two codings are accepted: 1 or 11 for a person, 2 or 14 for a company.
    if (tipo == 1 || tipo == 11) c.TipoInscricao = TRUDaPessoaCedente::pFisica;
    if (tipo == 2 || tipo == 14) c.TipoInscricao = TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    if (!d.empty()) c.SetCNPJCPF(inscricao);
    c.SetAgencia(agencia);
    // No agency digit is read from the header, so a fixed "0" takes its place.
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = digitoConta;
  }
}

// The occurrence type must be set before the flag loop and the credit date, since both depend on
// it.
void TRUDaBancoNordeste::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  const bool liquidado = t.OcorrenciaOriginal.Tipo == TO::toRetornoLiquidado;
  for (int coluna = 280; coluna <= 356; ++coluna) {
    // On a settled title these six columns hold a date, and its digits would pass for flags:
    // "150124" has a 1 at columns 296 and 299, which would add reasons 17 and 20.
    if (liquidado && coluna >= 296 && coluna <= 301) continue;  // the credit date
    if (Col(l, static_cast<std::size_t>(coluna), 1) == "1")
      t.DescricaoMotivoRejeicaoComando.push_back(MotivoRejeicaoColuna(coluna));
  }
  t.DataOcorrencia = dataSeNaoZero(Col(l, 111, 6));
  // A due date of zeros is stored as a null date, replacing whatever the title had.
  t.SetVencimento(dataSeNaoZero(Col(l, 147, 6)));
  // The 13 columns hold cents without a separator: "0000000012345" is 123.45. The amounts below
  // are read the same way.
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.SetNossoNumero(Col(l, 63, 7));
  // One column, the same one in which the remittance writes its "I", "1", "2", "4" or "5". An "I"
  // read here is a wallet that CarteiraToTipoOperacao knows, as "51".
  t.SetCarteira(Col(l, 108, 1));
  const std::string credito = Col(l, 296, 6);
  // The credit date shares its columns with rejection flags, so it is read just for a settled
  // title, and then only if the six columns are numeric and not zero. Otherwise DataCredito keeps
  // its value.
  if (liquidado && IsInteger(credito) && StrToIntDef(credito, 0) != 0) t.DataCredito = ParseDDMMYY(credito);
}

}  // namespace boleto
