/*
 * Writes the CNAB 400 remittance of bank 633, reads its return, and builds the check digit,
 * barcode and printed fields of a slip. The remittance starts with the header, then takes a detail
 * per title and a second record when the title has more than one message line. Detail and message
 * records are numbered from the size of the shared list, so the order of calls is the order of the
 * file. On return, the header settles the bank and the assignor, and each detail turns its
 * occurrence code into a type, which in turn picks the table of rejection reasons. A CNAB 240
 * remittance is refused.
 */
#include "boleto/banks/RUDaBancoRendimento.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Amount as whole cents, zero-filled to n digits, with half-even rounding of any third decimal:
// 123.45 in 13 positions is 0000000012345.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
std::string brancos(std::size_t n) { return Replicate(' ', n); }

// Read in both directions, by CodOcorrenciaToTipo and TipoOcorrenciaToCod. Each type stands here
// once, so the way back from type to code has one answer; a second row with the same type would
// make it depend on the search order.
const tabela::CodigoTipo kOcorrencias[] = {
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {6, TO::toRetornoLiquidado},
    {7, TO::toRetornoLiquidadoParcialmente},
    {9, TO::toRetornoBaixaAutomatica},
    {10, TO::toRetornoBaixadoInstAgencia},
    {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {15, TO::toRetornoLiquidadoEmCartorio},
    {16, TO::toRetornoBaixadoFrancoPagamento},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, TO::toRetornoEncaminhadoACartorio},
    {40, TO::toRetornoBaixaPorProtesto},
    {41, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {42, TO::toRetornoRetiradoDeCartorio},
    {43, TO::toRetornoDespesasProtesto},
};

// Keyed by the bank's code, not by the type, and not row for row with kOcorrencias. Code 7 has a
// type but no text, so its description is empty; code 5 has a text but no type of its own.
const tabela::CodigoTexto kTextos[] = {
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {5, "05-Campo Livre Alterado"},
    {6, "06-Liquidacao Normal"},
    {8, "08-Liquidação em Cartório"},
    {9, "09-Baixa Automática"},
    {10, "10-Baixa por ter sido liquidado"},
    {12, "12-Confirma Abatimento"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Vencimento Alterado"},
    {15, "15-Baixa Rejeitada"},
    {16, "16-Instrução Rejeitada"},
    {19, "19-Confirma Recebimento de Ordem de Protesto"},
    {20, "20-Confirma Recebimento de Ordem de Sustação"},
    {22, "22-Seu número alterado"},
    {23, "23-Título enviado para cartório"},
    {24, "24-Confirma recebimento de ordem de não protestar"},
    {28, "28-Débito de Tarifas/Custas – Correspondentes"},
    {40, "40-Tarifa de Entrada (debitada na Liquidação) "},
    {43, "43-Baixado por ter sido protestado"},
    {96, "96-Tarifa Sobre Instruções – Mês anterior"},
    {97, "97-Tarifa Sobre Baixas – Mês Anterior"},
    {98, "98-Tarifa Sobre Entradas – Mês Anterior"},
    {99, "99-Tarifa Sobre Instruções de Protesto/Sustação – Mês Anterior"},
};

// Serves CodOcorrenciaToTipoRemessa alone. The codes written to the remittance come from the
// switch in codigoMovimento, so a change here does not reach the file.
const tabela::CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle},
    {9, TO::toRemessaProtestar},
    {10, TO::toRemessaNaoProtestar},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {47, TO::toRemessaAlterarValorTitulo},
};

// Reasons for occurrence 3. A reason number has a meaning only together with its occurrence: 20 is
// a non-numeric IOF here and a missing free field in kBaixadoFrancoPagamento, so the tables cannot
// be merged.
const tabela::CodigoTexto kEntradaRecusada[] = {
    {3, "03-CEP inválido – Não temos cobrador – Cobrador não Localizado"},
    {4, "04-Sigla do Estado inválida"},
    {5, "05-Data de Vencimento inválida ou fora do prazo mínimo"},
    {6, "06-Código do Banco inválido"},
    {8, "08-Nome do sacado não informado"},
    {10, "10-Logradouro não informado "},
    {14, "14-Registro em duplicidade"},
    {19, "19-Data de desconto inválida ou maior que a data de vencimento"},
    {20, "20-Valor de IOF não numérico"},
    {21, "21-Movimento para título não cadastrado no sistema"},
    {22, "22-Valor de desconto + abatimento maior que o valor do título"},
    {25, "25-CNPJ ou CPF do sacado inválido (aceito com restrições)"},
    {26, "26-Espécie de documento inválida"},
    {27, "27-Data de emissão do título inválida"},
    {28, "28-Seu número não informado"},
    {29, "29-CEP é igual a espaço ou zeros; ou não numérico"},
    {30, "30-Valor do título não numérico ou inválido"},
    {36, "36-Valor de permanência (mora) não numérico"},
    {37, "37-Valor de permanência inconsistente, pois, dentro de um mês, será maior que o valor do título"},
    {38, "38-Valor de desconto/abatimento não numérico ou inválido"},
    {39, "39-Valor de abatimento não numérico"},
    {42, "42-Título já existente em nossos registros. Nosso número não aceito"},
    {43, "43-Título enviado em duplicidade nesse movimento"},
    {44, "44-Título zerado ou em branco; ou não numérico na remessa"},
    {46, "46-Título enviado fora da faixa de Nosso Número, estipulada para o cliente"},
    {51, "51-Tipo/Número de Inscrição Sacador/Avalista Inválido"},
    {52, "52-Sacador/Avalista não informado"},
    {53, "53-Prazo de vencimento do título excede ao da contratação"},
    {54, "54-Banco informado não é nosso correspondente 140-142"},
    {55, "55-Banco correspondente informado não cobra este CEP ou não possui faixas de CEP cadastradas"},
    {56, "56-Nosso número no correspondente não foi informado"},
    {57, "57-Remessa contendo duas instruções incompatíveis – não protestar e dias de protesto ou prazo para "
         "protesto inválido"},
    {58, "58-Entradas Rejeitadas – Reprovado no Represamento para Análise"},
    {60, "60-CNPJ/CPF do sacado inválido – título recusado"},
    {87, "87-Excede Prazo máximo entre emissão e vencimento"},
};

// Reasons for occurrence 15, which kOcorrencias maps to toRetornoLiquidadoEmCartorio; the texts
// speak of write-off requests, in line with the "15-Baixa Rejeitada" of kTextos.
const tabela::CodigoTexto kLiquidadoEmCartorio[] = {
    {5, "05-Solicitação de baixa para título já baixado ou liquidado"},
    {6, "06-Solicitação de baixa para título não registrado no sistema"},
    {8, "08-Solicitação de baixa para título em float"},
};

// Reasons for occurrence 16, mapped to toRetornoBaixadoFrancoPagamento; the texts concern refused
// instructions, as does "16-Instrução Rejeitada" in kTextos.
const tabela::CodigoTexto kBaixadoFrancoPagamento[] = {
    {4, "04-Data de vencimento não numérica ou inválida"},
    {5, "05-Data de Vencimento inválida ou fora do prazo mínimo"},
    {14, "14-Registro em duplicidade"},
    {19, "19-Data de desconto inválida ou maior que a data de vencimento"},
    {20, "20-Campo livre não informado"},
    {21, "21-Título não registrado no sistema"},
    {22, "22-Título baixado ou liquidado"},
    {26, "26-Espécie de documento inválida "},
    {27, "27-Instrução não aceita, por não ter sido emitida ordem de protesto ao cartório"},
    {28, "28-Título tem instrução de cartório ativa"},
    {29, "29-Título não tem instrução de carteira ativa"},
    {30, "30-Existe instrução de não protestar, ativa para o título"},
    {36, "36-Valor de permanência (mora) não numérico"},
    {37, "37-Título Descontado – Instrução não permitida para a carteira"},
    {38, "38-Valor do abatimento não numérico ou maior que a soma do valor do título + permanência + multa"},
    {39, "39-Título em cartório"},
    {40, "40-Instrução recusada – Reprovado no Represamento para Análise"},
    {44, "44-Título zerado ou em branco; ou não numérico na remessa "},
    {51, "51-Tipo/Número de Inscrição Sacador/Avalista Inválido"},
    {53, "53-Prazo de vencimento do título excede ao da contratação"},
    {57, "57-Remessa contendo duas instruções incompatíveis – não protestar e dias de protesto ou prazo para "
         "protesto inválido"},
    {99, "99-Ocorrência desconhecida na remessa"},
};

// Movement code for positions 109-110 of the detail. A type without a case of its own goes out as
// 01, the same code a registration gets, so a new instruction needs its case here before it is
// used.
std::string codigoMovimento(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaProtestoFinsFalimentares: return "03";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaAlterarControleParticipante: return "07";
    case TO::toRemessaAlterarNumeroControle: return "08";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "18";
    case TO::toRemessaCancelarInstrucaoProtesto: return "19";
    case TO::toRemessaAlterarValorTitulo: return "20";
    case TO::toRemessaTransferenciaCarteira: return "23";
    case TO::toRemessaDevTransferenciaCarteira: return "24";
    case TO::toRemessaOutrasOcorrencias: return "31";
    default: return "01";
  }
}

// The lookup ignores surrounding blanks but not letter case: " DM " gives 01, "dm" matches
// nothing. A kind outside the table is sent as it came, filled to two positions, which lets a
// caller pass a bank code directly.
std::string especie(const std::string& e) {
  static const char* const kEspecies[][2] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"},
                                              {"ND", "11"}, {"DS", "12"}, {"OU", "99"}};
  const std::string t = Trim(e);
  for (const auto& k : kEspecies)
    if (t == k[0]) return k[1];
  return PadRight(e, 2);
}

// The index counts from 0, and a line the title does not have becomes 80 blanks, so the message
// record keeps its fixed columns whatever the number of lines.
std::string linhaMensagem(const TRUDaTitulo& t, std::size_t i) {
  return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 80);
}

}  // namespace

// The sizes are working values, not just limits: TamanhoAgencia pads the branch in the barcode,
// and together with TamanhoConta it cuts the company code of the return header into branch and
// account.
TRUDaBancoRendimento::TRUDaBancoRendimento(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 2;
  Nome = "RENDIMENTO";
  Numero = 633;
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 2;
}

std::string TRUDaBancoRendimento::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 7;
  // The digit covers the carteira as well as the number, so the same number in another carteira
  // can have another digit.
  Modulo.Documento = t.Carteira() + t.NossoNumero();
  Modulo.Calcular();
  // The digit is 11 minus the remainder, with two exceptions for results of two digits: remainder
  // 1 would give 10 and prints P, remainder 0 would give 11 and prints 0. Remainder 5 gives 6.
  if (Modulo.ModuloFinal == 1) return "P";
  if (Modulo.ModuloFinal == 0) return "0";
  return std::to_string(11 - Modulo.ModuloFinal);
}

std::string TRUDaBancoRendimento::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The free field of a barcode has 25 digits: branch 4, carteira 2, number 11, account 7 and a
  // closing zero. Carteira and number are not padded here, so they must already have their full
  // length or the fields after them shift. Of a longer account the last 7 digits stay, and a
  // shorter one gets zeros on the left.
  const std::string livre = PadLeft(Digits(c.Agencia()), static_cast<std::size_t>(TamanhoAgencia), '0') +
                            t.Carteira() + t.NossoNumero() + PadLeft(Right(c.Conta(), 7), 7, '0') + "0";
  // The bank number is followed by 9, the currency digit for the real, then by due factor, value
  // and free field; the overall check digit is left to CodigoBarrasComDigito.
  return CodigoBarrasComDigito(std::to_string(Numero) + "9" + FatorDeVencimento(t.Vencimento()) +
                               ValorCodigoBarras(t) + livre);
}

std::string TRUDaBancoRendimento::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.Carteira() + "/" + t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoRendimento::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

// --- code tables -----------------------------------------------------------------------

TO TRUDaBancoRendimento::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // The local has no initial value and is read only when the lookup reports a hit. Codes without a
  // row, such as 5 or 28, become toRetornoOutrasOcorrencias instead of failing.
  return tabela::Tipo(kOcorrencias, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoRendimento::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  // A type without a row yields 02, and so TipoOcorrenciaToDescricao gives it the text of that
  // code.
  return tabela::Codigo(kOcorrencias, v, codigo) ? codigo : "02";
}

std::string TRUDaBancoRendimento::TipoOcorrenciaToDescricao(TO v) {
  // Goes from type to code and from code to text, so the wording follows the bank's number rather
  // than the name of the type. The null check matters because building a string from a null
  // pointer is undefined.
  const char* texto = tabela::Texto(kTextos, static_cast<int>(StrToInt(TipoOcorrenciaToCod(v))));
  return texto != nullptr ? texto : "";
}

TO TRUDaBancoRendimento::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // An unlisted code, 1 included, is read as a registration.
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

const char* TRUDaBancoRendimento::MotivoEntradaRecusada(int motivo) { return tabela::Texto(kEntradaRecusada, motivo); }

std::string TRUDaBancoRendimento::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  const char* texto = nullptr;
  // The type selects the table, and types outside these three have no reasons and give an empty
  // text. Within the three, an unknown reason still shows its number: 7 under a refused
  // registration gives "007 - Outros Motivos".
  switch (v) {
    case TO::toRetornoRegistroRecusado: texto = MotivoEntradaRecusada(motivo); break;
    case TO::toRetornoLiquidadoEmCartorio: texto = tabela::Texto(kLiquidadoEmCartorio, motivo); break;
    case TO::toRetornoBaixadoFrancoPagamento: texto = tabela::Texto(kBaixadoFrancoPagamento, motivo); break;
    default: return {};
  }
  return texto != nullptr ? texto : IntZero(motivo, 3) + " - Outros Motivos";
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoRendimento::GerarRegistroHeader400(int, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Each call takes start position, length, content and a label. The fields follow one another
  // without a gap from 1 to 400, so a change in one length moves every start after it. The
  // sequence is the constant 000001 because the header must be the first record.
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 14, PadLeft(c.CodigoCedente, 14, '0'), "Código da empresa")(41, 6, brancos(6), "Brancos")
   (47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, std::to_string(Numero), "Banco")
   (80, 15, PadRight(Nome, 15), "Nome do banco")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")
   (101, 294, brancos(294), "Brancos")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

// The header refuses the remittance: a CNAB 240 file would carry no title.
std::string TRUDaBancoRendimento::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

void TRUDaBancoRendimento::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica     ? "01"
                             : s.Pessoa == TRUDaPessoa::pJuridica ? "02"
                                                                  : "04";
  std::string carac;
  // Two characteristics have a code for position 108. The others stop here, before anything is
  // added to the list, so a refused title leaves no partial record behind.
  switch (t.CaracTitulo) {
    case TRUDaCaracTitulo::tcSimples: carac = "1"; break;
    case TRUDaCaracTitulo::tcVinculada: carac = "2"; break;
    default:
      throw ERUDaBoletoException("Característica do título não aceita pelo " + Nome + ": " +
                                 std::string(EnumName(t.CaracTitulo)));
  }
  // Protest counts only when its date falls after the due date, which keeps the number of days at
  // 1 or more. Due on the 10th with protest on the 15th writes 05; the same day, or no date,
  // writes 00.
  const bool protesto = !t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento();
  // A discount date before 2000 is treated as not filled in and goes out as zeros. The discount
  // amount does not depend on this test and is written either way.
  const bool descontoValido = !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1};

  TRegistroCNAB r("detalhe tipo 1", &t);
  // Fields run without a gap up to 400. The sequence takes seven positions from 394, one more than
  // in the header and the message record, because the protest days end at 393. It is the list size
  // plus one: with just the header present, the first detail gets 0000002. This relies on one list
  // entry per record.
  r(1, 1, "1", "Identificação")(2, 2, pessoa, "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 14, PadLeft(c.CodigoCedente, 14, '0'), "Código da empresa")(32, 31, brancos(31), "Brancos")
   (63, 11, Replicate('0', 11), "Zeros")(74, 16, brancos(16), "Brancos")
   (90, 1, t.PercentualMulta.isPositive() ? "2" : "0", "Código da multa")
   (91, 13, NumeroSemCorte(PercentualMultaSobreValor(t, 4).raw(), 13), "Multa")(104, 2, "01", "Dias da multa")
   (106, 2, "  ", "Brancos")(108, 1, carac, "Característica")
   (109, 2, codigoMovimento(t.OcorrenciaOriginal.Tipo), "Ocorrência")
   (111, 9, PadRight(t.NumeroDocumento, 9), "Número do documento")(120, 1, " ", "Branco")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, IntZero(Numero, 3), "Banco")(143, 5, "00000", "Agência cobradora")
   (148, 2, especie(t.EspecieDoc), "Espécie")(150, 1, "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")(157, 4, "0000", "Instruções")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, descontoValido ? FormatDate(t.DataDesconto, "ddmmyy") : "000000", "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, pessoa, "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")
   (275, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadRight(s.CEP, 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 30, PadRight(s.SacadoAvalista().NomeAvalista, 30), "Avalista")(382, 10, brancos(10), "Brancos")
   (392, 2, protesto ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2) : "00", "Dias de protesto")
   (394, 7, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 7), "Sequencial");
  // The detail must be in the list before the message record is built, since that record takes its
  // sequence from the new size: header and detail present give 000003.
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
  if (t.Mensagem.size() < 2) return;
  TRegistroCNAB m("mensagem tipo 2", &t);
  m(1, 2, "20", "Identificação")(3, 80, linhaMensagem(t, 1), "Mensagem 2")(83, 80, linhaMensagem(t, 2), "Mensagem 3")
   (163, 80, linhaMensagem(t, 3), "Mensagem 4")(243, 80, linhaMensagem(t, 4), "Mensagem 5")
   (323, 72, brancos(72), "Brancos")(395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(m.Texto(400)));
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoRendimento::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  // Needs at least one line in the file; the caller must not pass an empty return.
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  // Checked before anything is stored. The default -1 makes a blank or non-numeric bank field fail
  // the comparison too.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero)
    throw ERUDaBoletoException(b.NomeArqRetorno + " não é um arquivo de retorno do " + Nome);
  const std::string codigo = Trim(Col(h, 27, 20));
  const std::string nome = Trim(Col(h, 47, 30));
  // Branch and account are slices of the same field as the company code: columns 27-30 and 31-37
  // of what was read above from 27 on.
  const std::string agencia = Trim(Col(h, 27, static_cast<std::size_t>(TamanhoAgencia)));
  const std::string conta = Trim(Col(h, 31, static_cast<std::size_t>(TamanhoConta)));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 109, 5), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // The assignor's inscription is the first detail's: a file without movement (a header
  // and its trailer) has none, and the assignor's stays as it is.
  const std::string_view segunda =
      retorno.size() > 1 && Col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  // Type 01 marks a CPF, whose 11 digits sit at the right end of the 14-position field: columns
  // 7-17 instead of 4-17. Without a detail the result is not a CPF, but then neither value is used
  // below.
  const bool fisica = StrToIntDef(Col(segunda, 2, 2), 0) == 1;
  const std::string inscricao = Trim(fisica ? Col(segunda, 7, 11) : Col(segunda, 4, 14));
  TRUDaCedente& c = Cedente();
  // When the assignor is not to be read from the file, its code must match, zero-filled to 14:
  // 1234567 is compared as 00000001234567. The test comes before the assignor is touched, so a
  // mismatch leaves it as it was, though file number and date are already set.
  if (!b.LeCedenteRetorno && codigo != PadLeft(c.CodigoCedente, 14, '0'))
    throw ERUDaBoletoException("Código da Empresa do arquivo inválido.");
  // Updated whenever there is a first detail, even if the rest of the assignor is kept.
  if (!segunda.empty()) c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  if (b.LeCedenteRetorno) {
    if (!segunda.empty()) c.SetCNPJCPF(inscricao);
    c.CodigoCedente = codigo;
    c.Nome = nome;
    c.SetAgencia(agencia);
    c.SetConta(conta);
  }
}

void TRUDaBancoRendimento::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Trim(Col(l, 117, 10));
  // Must be set before the reasons are read, because the type decides which table explains them. A
  // blank or unreadable code counts as 0 and ends as toRetornoOutrasOcorrencias.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  // The eight columns are read as one number: 00000014 is reason 14. Zeros, blanks or other text
  // give 0, and no reason is recorded.
  const std::int64_t motivo = StrToIntDef(Col(l, 378, 8), 0);
  if (motivo > 0) {
    // Code and description are added in pairs, so the same index in both lists refers to the same
    // reason. The code keeps its eight characters as they came.
    t.MotivoRejeicaoComando.push_back(Col(l, 378, 8));
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(motivo)));
  }
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // A day of 00 means the file brings no due date, and the title keeps the one it has.
  if (Col(l, 147, 2) != "00") t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  // The six amounts from IOF on are adjacent fields of 13 columns, 215 to 292. The received
  // amount, at 254, lies between discount and interest although it is read last.
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.SetNossoNumero(Col(l, 63, 9));
  t.SetCarteira(Col(l, 108, 1));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  // The credit date is taken where it stands, when it is there.
  if (StrToIntDef(Col(l, 386, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 386, 6));
}

}  // namespace boleto
