/*
 * Turns titles into barcodes and CNAB 400 remittance lines for bank 047, and reads the bank's CNAB
 * 400 return back into titles. The barcode path runs from CalcularDigitoVerificador through
 * MontarCampoNossoNumero and CalcularCampoASBACE to MontarCodigoBarras, which leaves its key in
 * fASBACE for ASBACE() to print. On the return side the header is checked against the assignor
 * first; a detail line then gets its occurrence type before its reasons, because the type decides
 * which reason table applies. The occurrence and reason lookups also serve the CNAB 240 reader,
 * and a second occurrence table is consulted only while LayoutRemessa is c240.
 */
#include "boleto/banks/RUDaBancoBanese.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaChaveASBACE.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Amounts travel as centavos with no decimal separator, zero-filled to the field width: 1234.56 in
// a field of 10 becomes "0000123456". A half centavo goes to the even neighbour, so 0.125 is
// written as 12 and 0.135 as 14.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Searched in both directions, by number when a return is read and by type in TipoOcorrenciaToCod.
// A type stands in one row only; a second row with the same type would make the reverse lookup
// depend on row order.
constexpr tabela::Ocorrencia kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira - Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-Transferencia Carteira - Baixa"},
    {6, TO::toRetornoLiquidado, "06-Liquidação"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto,
     "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {9, TO::toRetornoBaixado, "09-Baixa"},
    {11, TO::toRetornoTituloEmSer, "11-Título em Carteira(Em Ser)"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Confirmação do Recebimento de Instruções de Abatimento"},
    {13, TO::toRetornoAbatimentoCancelado,
     "13-Confirmação do Recebimento de Instrução de Cancelamento de Abatimento"},
    {14, TO::toRetornoVencimentoAlterado, "14-Confirmação do Recebimento de Instrução de Alteração de Vencimento"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro,
     "17-Liquidação após Baixa ou Liquidação de Título não Registrado"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de Recebimento de Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação de Recebimento de Instrução de Sustação/Cancelamento de Protesto"},
    {21, TO::toRetornoSegundaViaInstrumentoProtesto, "21-Solicitação de Segunda Via de Instrumento de Protesto"},
    {22, TO::toRetornoSegundaViaInstrumentoProtestoCartorio,
     "22-Segunda Via de Instrumento de Protesto Emitida pelo Cartório"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Remessa a Cartório"},
    {24, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {26, TO::toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {27, TO::toRetornoDadosAlterados, "27-Confirmação do Pedido de Alteração Outros Dados"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {30, TO::toRetornoAlteracaoDadosRejeitados, "30-Alteração de Outros Dados Rejeitada"},
    {40, TO::toRetornoAlteracaoSeuNumero, "40-Confirmação da Alteração do Número do Título Dado pelo Cedente"},
    {42, TO::toRetornoRecebimentoInstrucaoAlterarDados, "42-Confirmação da Alteração dos Dados do Sacado"},
    {43, TO::toRetornoAlterarSacadorAvalista, "43-Confirmação da Alteração dos Dados do Sacador Avalista"},
    {51, TO::toRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Sacado"},
    {52, TO::toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido pelo Sacado"},
    {53, TO::toRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado pela CIP"},
    {98, TO::toRetornoProtestado, "98-Instrução de Protesto Processada"},
    {99, TO::toRetornoRemessaRejeitada, "99-Remessa Rejeitada"},
};

// Rows that apply only to CNAB 240 files.
constexpr tabela::Ocorrencia kRetorno240[] = {
    {29, TO::toRetornoOcorrenciasDoSacado, "29-Ocorrência do Sacado"},
    {33, TO::toRetornoAcertoDadosRateioCredito, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {34, TO::toRetornoCancelamentoDadosRateio, "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico, "35-Confirmação do Cancelamento do Débito Automático Agendado"},
};

// Reason numbers are local to their table. Number 9 is "COMANDADA BANCO" here but "NOSSO NUMERO
// DUPLICADO" in kMotivoRecusado, so a number means nothing until the occurrence type is known.
constexpr tabela::CodigoTexto kMotivoBaixado[] = {
    {9, "COMANDADA BANCO"},       {10, "COMANDADA CLIENTE ARQUIVO"}, {11, "COMANDADA CLIENTE ONLINE"},
    {12, "DECURSO PRAZO CLIENTE"}, {13, "DECURSO PRAZO BANCO"},       {14, "PROTESTADO"},
    {15, "TITULO EXCLUIDO"}};

constexpr tabela::CodigoTexto kMotivoLiquidado[] = {
    {1, "POR SALDO"},         {2, "POR CONTA"},           {3, "NO PROPRIO BANCO"},
    {4, "COMPENSAÇÃO ELETRONICA"}, {5, "COMPENSAÇÃO CONVENCIONAL"}, {6, "POR MEIO ELETRÔNICO"},
    {7, "DEPOIS DE FERIADO LOCAL"}, {8, "EM CARTÓRIO"}};

constexpr tabela::CodigoTexto kMotivoTarifas[] = {
    {1, "TARIFAS DE EXTRATO DE POSIÇÃO"},
    {2, "TAFIFA DE MANUTENÇÃO DE TITULO VENCIDA"},
    {3, "TARIFA DE SUSTAÇÃO"},
    {4, "TARIFA DE PROTESTO"},
    {5, "TARIFA DE OUTRAS INSTRUÇOES"},
    {6, "TARIFA DE OUTRAS OCORRENCIAS"},
    {7, "TARIFA DE ENVIO DE DUPLICATA AO SACADO"},
    {8, "CUSTAS DE PROTESTO"},
    {9, "CUSTAS DE SUSTAÇÃO DE PROTESTO"},
    {10, "CUSTAS DE CARTÓRIO DISTRIBUIDOR"},
    {11, "CUSTAS DE EDITAL"},
    {12, "TARIFA SOBRE DEVOLUCAO E TITULO VENCIDO"},
    {13, "TARIFA SOBRE REGISTRO COBRADO NA BAIXA"},
    {14, "TARIFA SOBRE REAPRESENTAÇÃO AUTOMATICA"},
    {15, "TARIFA SOBRE RATEIO DE CRÉDITO"},
    {16, "TARIFA SOBRE INFORMAÇÃO VIA FAX"},
    {17, "TARIFA SOBRE PRORROGAÇÃO DE VENCIMENTO"},
    {18, "TARIFA SOBRE ALTERAÇÃO DE ABATIMENTO/DESCONTO"},
    {19, "TARIFA SOBRE ARQUIVO MENSAL"},
    {20, "TARIFA EMISSÃO BOLETO EMITIDO PELO BANCO"}};

// Shared by two occurrence types, toRetornoRegistroRecusado and toRetornoEntradaRejeitadaCarne; a
// changed text shows up for both.
constexpr tabela::CodigoTexto kMotivoRecusado[] = {
    {1, "CODIGO DO BANCO INVALIDO"},
    {2, "CODIGO DO REGISTRO DETALHE INVALIDO"},
    {3, "CODIGO DE SEGMENTO INVALIDO"},
    {4, "CODIGO DE MOVIMENTO NÃO PERMITIDO PARA CARTEIRA"},
    {5, "CODIGO DE MOVIMENTO INVALIDO"},
    {6, "TIPO/NUMERO DE INCRIÇÃO DO CEDENTE INVALIDO"},
    {7, "AGENCIA/CONTA/DV INVALIDO"},
    {8, "NOSSO NUMERO INVALIDO"},
    {9, "NOSSO NUMERO DUPLICADO"},
    {10, "CARTEIRA INVALIDA"},
    {11, "FORMA DE CADASTRAMENTO DO TITULO INVALIDA"},
    {12, "TIPO DE DOCUMENTO INVALIDO"},
    {13, "IDENTIFICACAO DA EMISSAO DO BOLETO INVALIDA"},
    {14, "IDENTIFICACAO DA DISTRIBUICAO DO BOLETO INVALIDA"},
    {15, "CARACTERISTICAS DA COBRANCA INCOMPATIVEIS"},
    {16, "DATA DE VENCIMENTO INVALIDA"},
    {17, "DATA DE VENCIMENTO ANTERIOR A DATA DE EMISSAO"},
    {18, "VENCIMENTO FORA DO PRAZO DE OPERACAO"},
    {19, "TITULOS A CARGO DE BANCOS CORRESPODENTES COM VENCIMENTO INFERIOR A XX DIAS"},
    {20, "VALOR DO TITULO INVALIDO"},
    {21, "ESPECIE DO TITULO INVALIDA"},
    {22, "ESPECIE DO TITULO NAO PERMITIDA PARA A CARTEIRA"},
    {23, "ACEITE INVALIDO"},
    {24, "DATA DA EMISSAO INVALIDA"},
    {25, "DATA DA EMISSAO POSTERIOR A DATA DE ENTRADA"},
    {26, "CODIGO DE JUROS DE MORA INVALIDO"},
    {27, "VALOR/TAXA DE JUROS DE MORA INVALIDO"},
    {28, "CODIGO DO DESCONTO INVALIDO"},
    {29, "VALOR DO DESCONTO MAIOR OU IGUAL AO VALOR DO TITULO"},
    {30, "DESCONTO A CONCEDER NAO CONFERE"},
    {31, "CONCESSAO DE DESCONTO - JA EXISTE DESCONTO ANTERIOR"},
    {32, "VALOR DO IOF INVALIDO"},
    {33, "VALOR DO ABATIMENTO INVALIDO"},
    {34, "VALOR DO ABATIMENTO MAIOR OU IGUAL AO VALOR DO TITULO"},
    {35, "ABATIMENTO A CONCEDER NAO CONFERE"},
    {36, "CONCESSAO DE ABATIMENTO - JA EXISTE ABATIMENTO ANTERIOR"},
    {37, "CODIGO PARA PROTESTO INVALIDO"},
    {38, "PRAZO PARA PROTESTO INVALIDO"},
    {39, "PEDIDO DE PROTESTO NAO PERMITIDO PARA O TITULO"},
    {40, "TITULO COM ORDEM DE PROTESTO EMITIDA"},
    {41, "PEDIDO DE CANCELAMENTO/SUSTACAO PARA TITULO SEM INSTRUCAO DE PROTESTO"},
    {42, "CODIGO PARA BAIXA/DEVOLUCAO INVALIDO"},
    {43, "PRAZO PARA BAIXA/DEVOLUCAO INVALIDO"},
    {44, "CODIGO DA MOEDA INVALIDO"},
    {45, "NOME DO SACADO NAO INFORMADO"},
    {46, "TIPO/NUMERO DE INSCRICAO DO SACADO INVALIDO"},
    {47, "ENDERECO DO SACADO NAO INFORMADO"},
    {48, "CEP INVALIDO"},
    {49, "CEP SEM PRAÇA DE COBRANÇA (NAO LOCALIZADO)"},
    {50, "CEP REFERENTE A UM BANCO CORRESPONDENTE"},
    {51, "CEP INCOMPATIVEL COM A UNIDADE DA FEDERACAO"},
    {52, "UNIDADE DA FEDERACAO INVALIDA"},
    {53, "TIPO/NUMERO DE INSCRICAO DO SACADOR/AVALISTA INVALIDO"},
    {54, "SACADOR/AVALISTA NAO INFORMADO"},
    {55, "NOSSO NUMERO NO BANCO CORRESPONDENTE NAO INFORMADO"},
    {56, "CODIGO DO BANCO CORRESPONDENTE NAO INFORMADO"},
    {57, "CODIGO DA MULTA INVALIDO"},
    {58, "DATA DA MULTA INVALIDA"},
    {59, "VALOR/PERCENTUAL DA MULTA INVALIDO"},
    {60, "MOVIMENTO PARA TITULO NAO CADASTRADO"},
    {61, "ALTERAÇÃO DA AGÊNCIA COBRADORA DV INVALIDO"},
    {62, "TIPO DE IMPRESSAO INVALIDO"},
    {63, "ENTRADA TITULO JA CADASTRADO"},
    {64, "NUMERO DA LINHA INVALIDO"},
    {65, "CODIGO DO BANCO PARA DEBITO INVALIDO"},
    {66, "AGENCIA/CONTA/DV PARA DEBITO INVALIDO"},
    {67, "DADOS PARA DEBITO INCOMPATIVEL COM A IDENTIFICACAO DA EMISSAO DO BOLETO"},
    {68, "DEBITO AUTOMATICO AGENDADO"}};

// Asks the owning boleto for its current layout on each call, so the layout has to be set before a
// return is read or an occurrence is translated.
bool c240(TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }

std::string digitos(const std::string& s) { return Digits(s); }

// "000012345" becomes "12345". A number that is empty or made of zeros gives "0", so the check
// digit is computed over at least one digit of the number.
std::string numeroSemZeros(const std::string& nn) {
  const std::size_t p = nn.find_first_not_of('0');
  return p == std::string::npos ? std::string("0") : nn.substr(p);
}
}  // namespace

// The sizes have to agree with the barcode key: 2 digits of branch, 9 of account with its digit, 9
// of nosso número with its check digit and the 3 of the bank make the 23 that CalcularCampoASBACE
// demands. TamanhoMaximoNossoNum is also the width to which the CNAB 240 reader trims the number
// it receives.
TRUDaBancoBanese::TRUDaBancoBanese(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 7;
  Nome = "Banese";
  Numero = 47;
  TamanhoMaximoNossoNum = 9;
  TamanhoAgencia = 2;
  TamanhoConta = 9;
  TamanhoCarteira = 2;
}

// Both overrides are empty, so a blank branch or account digit raises nothing at this point. The
// CNAB 240 records then write "0" for it. The barcode is stricter: without the account digit the
// key has 22 digits and CalcularCampoASBACE refuses it.
void TRUDaBancoBanese::EhObrigatorioAgenciaDV() {}
void TRUDaBancoBanese::EhObrigatorioContaDV() {}

// The digit covers the branch filled to three places followed by at most the last eight digits of
// the number. Branch "14" and number "000012345" give the text "01412345"; the number is not
// refilled with zeros, so the length of the text varies.
std::string TRUDaBancoBanese::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  // Modulo belongs to the object and is reused between calls. The order is setup, document,
  // Calcular, then DigitoFinal, which must be read before another calculation replaces it.
  Modulo.CalculoPadrao();
  // The number without the zeros the title's setter puts before it.
  Modulo.Documento = PadLeft(Cedente().Agencia(), 3, '0') + Right(numeroSemZeros(t.NossoNumero()), 8);
  Modulo.Calcular();
  return std::to_string(Modulo.DigitoFinal);
}

// Joins the number and its check digit and brings the result to nine places by way of an integer,
// which drops the surplus zeros on the left. With number "000012345" and digit 6, "0000123456"
// becomes 123456 and then "000123456". Text that is not a number, or a value above 2147483647,
// gives nine zeros instead of an exception.
std::string TRUDaBancoBanese::MontarCampoNossoNumero(TRUDaTitulo& t) {
  const std::string texto = Trim(t.NossoNumero()) + Trim(CalcularDigitoVerificador(t));
  const std::int64_t n = StrToIntDef(texto, 0);
  return IntZero(n >= 0 && n <= 2147483647 ? n : 0, static_cast<std::size_t>(TamanhoMaximoNossoNum));
}

// Branch "14", account "1234" and digit "5" print as "14/000012345": the account is filled to
// eight places and the digit follows without a separator. An account that does not convert to a
// number prints as eight zeros.
std::string TRUDaBancoBanese::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "/" + IntZero(StrToIntDef(Trim(c.Conta()), 0), 8) + c.ContaDigito;
}

// Builds the free field of the barcode: branch, account with digit, nosso número with its check
// digit and "047", followed by the digits computed over those 23. The check digit of the number is
// already inside MontarCampoNossoNumero and must not be added again.
std::string TRUDaBancoBanese::CalcularCampoASBACE(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The account is filled to eight places and its digit is the ninth; the cut at TamanhoConta
  // keeps a digit of two characters from pushing the rest of the key to the right.
  const std::string conta = Copy(IntZero(StrToIntDef(Trim(c.Conta()), 0), 8) + Trim(c.ContaDigito), 1,
                                 static_cast<std::size_t>(TamanhoConta));
  const std::string base = Trim(c.Agencia()) + conta + MontarCampoNossoNumero(t) + "047";
  // The branch is not padded, so its length is what usually decides here: "3" leads to 22 digits
  // and "0014" to 25, and both are refused. Without this test the fields after the branch would
  // shift and the key digits would be computed over the wrong text.
  if (base.size() != 23)
    throw ERUDaBoletoException("Chave ASBACE do Banese com " + std::to_string(base.size()) +
                               " dígitos antes dos dígitos verificadores; são 23 (agência de 2, conta de 8 e dígito)");
  return base + CalculaDigitosChaveASBACE(base, true);
}

// Six groups of four and a last group of one cover the 25 digits. The value belongs to the last
// title given to MontarCodigoBarras, so when several titles are printed it must be read before the
// next barcode is built.
std::string TRUDaBancoBanese::ASBACE() const {
  const std::string& a = fASBACE;
  return Copy(a, 1, 4) + " " + Copy(a, 5, 4) + " " + Copy(a, 9, 4) + " " + Copy(a, 13, 4) + " " + Copy(a, 17, 4) +
         " " + Copy(a, 21, 4) + " " + Copy(a, 25, 1);
}

// Bank, currency "9", due-date factor of 4, amount of 10 and key of 25 make 43 digits, and the
// general check digit completes the 44 of the barcode.
std::string TRUDaBancoBanese::MontarCodigoBarras(TRUDaTitulo& t) {
  const std::string chave = CalcularCampoASBACE(t);
  const std::string codigo =
      CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) + chave);
  // Stored only after the barcode has been built. If one of the steps above throws, fASBACE still
  // holds the key of the previous title.
  fASBACE = chave;
  return codigo;
}

// The common table goes first and the CNAB 240 rows are tried only in that layout. Code 29 is
// therefore toRetornoOcorrenciasDoSacado in a CNAB 240 file and toRetornoOutrasOcorrencias in a
// CNAB 400 one. An unknown code raises no error.
TO TRUDaBancoBanese::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  if (tabela::Tipo(kRetorno, codigo, tipo)) return tipo;
  if (c240(RUDaBoleto()) && tabela::Tipo(kRetorno240, codigo, tipo)) return tipo;
  return TO::toRetornoOutrasOcorrencias;
}

// Reverse of CodOcorrenciaToTipo for the types in the tables. Other types give "02", so an unknown
// code does not survive the round trip: 77 is read as toRetornoOutrasOcorrencias, and that type
// comes back as "02".
std::string TRUDaBancoBanese::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (tabela::Codigo(kRetorno, v, codigo)) return codigo;
  if (c240(RUDaBoleto()) && tabela::Codigo(kRetorno240, v, codigo)) return codigo;
  return "02";
}

// Goes from type to code and from code to text, so it inherits the "02" fallback above and
// describes a type outside the tables with the text of that row.
std::string TRUDaBancoBanese::TipoOcorrenciaToDescricao(TO v) {
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  const char* texto = tabela::Texto(kRetorno, codigo);
  if (texto == nullptr && c240(RUDaBoleto())) texto = tabela::Texto(kRetorno240, codigo);
  return texto != nullptr ? texto : "";
}

// The type picks the table and the number picks the row. Reason 9 is "COMANDADA BANCO" for
// toRetornoBaixado, while for toRetornoLiquidado, whose table stops at 8, it becomes "09 - Outros
// Motivos". A type without a table gives an empty string, whatever the number.
std::string TRUDaBancoBanese::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  const char* texto = nullptr;
  switch (v) {
    case TO::toRetornoBaixado: texto = tabela::Texto(kMotivoBaixado, motivo); break;
    case TO::toRetornoLiquidado: texto = tabela::Texto(kMotivoLiquidado, motivo); break;
    case TO::toRetornoTarifaOcorrencias: texto = tabela::Texto(kMotivoTarifas, motivo); break;
    case TO::toRetornoRegistroRecusado:
    case TO::toRetornoEntradaRejeitadaCarne: texto = tabela::Texto(kMotivoRecusado, motivo); break;
    default: return {};
  }
  return texto != nullptr ? texto : Copy(IntZero(motivo, 2), 1, 2) + " - Outros Motivos";
}

// The remittance number is left unnamed because this layout has no field for it. The record must
// be the first entry of the list: its sequence is fixed at 000001, and the titles take theirs from
// the size of the list.
void TRUDaBancoBanese::GerarRegistroHeader400(int, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // A field is given as start, width, text and label, with positions counted from 1. A start
  // equals the previous start plus the previous width, up to 395 + 6, which closes the record at
  // position 400. Widening a field means moving the ones after it.
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 11, PadLeft(digitos(Copy(Trim(c.Conta()), 1, 11)), 11, '0'), "Conta")(38, 9, Replicate(' ', 9), "Brancos")
   (47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, "047", "Banco")(80, 8, PadRight("Banese", 8), "Nome do banco")
   (88, 7, Replicate(' ', 7), "Brancos")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")
   (101, 294, Replicate(' ', 294), "Brancos")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Writes one 400-character line per title. The coded values are settled first and the record is
// then laid out in a single chain, so a refusal by the switch on ResponEmissao happens before
// anything is written.
void TRUDaBancoBanese::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  std::string ocorrencia;
  // Types without a case, toRemessaRegistrar among them, go out as "01". A new kind of instruction
  // needs its own case here, or it will be sent with the code of a registration.
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: ocorrencia = "02"; break;
    case TO::toRemessaConcederAbatimento: ocorrencia = "04"; break;
    case TO::toRemessaCancelarAbatimento: ocorrencia = "05"; break;
    case TO::toRemessaAlterarVencimento: ocorrencia = "06"; break;
    case TO::toRemessaAlterarNumeroControle: ocorrencia = "08"; break;
    case TO::toRemessaProtestar: ocorrencia = "09"; break;
    case TO::toRemessaCancelarInstrucaoProtesto: ocorrencia = "18"; break;
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: ocorrencia = "20"; break;
    case TO::toRemessaOutrasOcorrencias: ocorrencia = "31"; break;
    default: ocorrencia = "01"; break;
  }
  std::string emissao, especie;
  // Who issues the slip decides both the five characters at 143 and the two at 148; t.EspecieDoc
  // plays no part. LerDetalheRetorno400 accepts 01 and 21 alike as "DM".
  switch (c.ResponEmissao) {
    case TRUDaResponEmissao::tbCliEmite:
    case TRUDaResponEmissao::tbBancoNaoReemite: emissao = "00501"; especie = "01"; break;
    case TRUDaResponEmissao::tbBancoEmite:
    case TRUDaResponEmissao::tbBancoReemite: emissao = "00000"; especie = "21"; break;
    default:
      // A pre-issued slip has no code of its own in this layout: refused rather than a
      // record of the wrong width.
      throw ERUDaBoletoException("Banese: responsável pela emissão não previsto no layout CNAB 400");
  }
  // The four characters at 157 hold either a protest term or two instructions of two digits. Due
  // on 10/03 with protest on 15/03 gives "P605". With no protest date, or one not later than the
  // due date, instructions "7" and "" give "0700".
  const std::string instrucoes = !t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento()
                                     ? "P6" + NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2)
                                     : PadLeft(Trim(t.Instrucao1), 2, '0') + PadLeft(Trim(t.Instrucao2), 2, '0');
  // The guarantor counts as present when it has a document, even if the name is blank; segment Q
  // of the CNAB 240 goes by the name instead. The code has one digit here, whereas the payer's
  // below has two.
  std::string avalista = "0";
  if (!g.CNPJCPF.empty())
    avalista = g.Pessoa == TRUDaPessoa::pFisica ? "1" : g.Pessoa == TRUDaPessoa::pJuridica ? "2" : "9";
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "99";
  // A date before 1 January 2000 is treated as not filled in and goes out as zeros. Only the date
  // field depends on this test; the discount amount at 180 is written in either case.
  const bool descontoValido = !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1};
  // Only the first message line fits the layout. The test for an empty list comes first because
  // indexing an empty one is undefined.
  const std::string mensagem = !t.Mensagem.empty() ? t.Mensagem[0] : std::string();
  // Same expression as in the header record, so both lines carry the same account. ContaDigito is
  // not appended here.
  const std::string conta = PadLeft(digitos(Copy(Trim(c.Conta()), 1, 11)), 11, '0');

  TRegistroCNAB r("detalhe tipo 1", &t);
  // The nosso número field has ten places for nine characters, so a zero fills it on the right:
  // "000012345" with digit 6 goes out as "0001234560". The sequence at 395 is the size of the list
  // plus one, which gives 000002 to the first title after the header.
  r(1, 1, "1", "Identificação")(2, 2, c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02", "Tipo de inscrição")
   (4, 14, PadRight(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")(18, 11, conta, "Conta")
   (29, 9, Replicate(' ', 9), "Brancos")(38, 25, PadRight(t.SeuNumero, 25), "Seu número")
   // The number's last eight digits (the title holds nine) and its digit.
   (63, 10, PadRight(Right(t.NossoNumero(), 8) + CalcularDigitoVerificador(t), 10, '0'), "Nosso número")
   (73, 1, t.PercentualMulta.isPositive() ? "1" : "0", "Multa")
   (74, 9, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 9), "Percentual de multa")
   (83, 6, Replicate(' ', 6), "Brancos")(89, 2, "00", "Zeros")(91, 2, "00", "Zeros")(93, 1, avalista, "Tipo do avalista")
   (94, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF do avalista")
   (108, 1, Copy(std::to_string(StrToIntDef(Trim(t.Carteira()), 0)), 1, 1), "Carteira")(109, 2, ocorrencia, "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 3, "000", "Zeros")
   (130, 10, cents(t.ValorDocumento(), 10), "Valor")(140, 3, "047", "Banco")(143, 5, emissao, "Emissão")
   (148, 2, especie, "Espécie")(150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")(157, 4, instrucoes, "Instruções")
   (161, 1, t.ValorMoraJuros.isPositive() ? "0" : "9", "Juros")(162, 12, cents(t.ValorMoraJuros, 12), "Valor dos juros")
   (174, 6, descontoValido ? FormatDate(t.DataDesconto, "ddmmyy") : "000000", "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, pessoa, "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 40, PadRight(s.Logradouro + s.Numero, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadRight(s.CEP, 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 40, PadRight(mensagem, 40), "Mensagem")(392, 2, "00", "Zeros")(394, 1, "0", "Zero")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  // The line enters the list only when it is complete. A title refused by an exception leaves no
  // gap in the sequence.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Needs at least the header line in retorno. The bank, date, name and account come from there, but
// the assignor's document stands only in the detail lines, so the second line is consulted too.
void TRUDaBancoBanese::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 47, 30));
  const std::string conta = Trim(Col(h, 27, 11));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  const std::string_view d = retorno.size() > 1 ? retorno[1] : std::string_view();
  // The document field has 14 places from position 4. For a natural person the CPF takes the last
  // eleven, 7 to 17, and the three before it are filler.
  const bool fisica = StrToIntDef(Col(d, 2, 2), 0) == 1;
  const std::string documento = fisica ? Col(d, 7, 11) : Col(d, 4, 14);
  // A file of only a header and a trailer has no document to compare.
  const bool temDetalhe = Col(d, 1, 1) == "1";
  // When the assignor is already registered, the file has to match it. With LeCedenteRetorno set
  // the data come from the file, so there is nothing to compare and the bank number is the only
  // check.
  if (!b.LeCedenteRetorno) {
    if (temDetalhe && fiscal::DocumentoSemMascara(c.CNPJCPF()) != documento)
      throw ERUDaBoletoException("CNPJ\\CPF do arquivo inválido");
    // Compares as many final digits as the file shows. A registered "12-345" against "00000012345"
    // in the file is reduced to digits, filled to eleven places and found equal.
    if (Right(PadLeft(Digits(c.Conta()), Len(conta), '0'), Len(conta)) != conta) throw ERUDaBoletoException("Agencia\\Conta do arquivo inválido");
  }
  // The file replaces the assignor's data only when it is read for them.
  if (b.LeCedenteRetorno) {
    c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    if (temDetalhe) c.SetCNPJCPF(documento);
    c.SetConta(conta);
  }
}

// Fills one title from one detail line. The positions are those of the return and partly differ
// from the remittance: at 111 there is the date of the occurrence, and the document number starts
// at 117.
void TRUDaBancoBanese::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  // Takes eight digits and leaves out the check digit that follows, since the title keeps the
  // number without it and CalcularDigitoVerificador can produce it again.
  t.SetNossoNumero(Col(l, 63, 8));
  t.CodigoLiquidacao = Col(l, 83, 2);
  t.SetCarteira(Col(l, 108, 1));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // One date serves as credit date and write-off date. When the field is zeros or not a number,
  // both keep the value they had.
  if (IsInteger(Col(l, 111, 6)) && StrToIntDef(Col(l, 111, 6), 0) != 0) {
    t.DataCredito = t.DataOcorrencia;
    t.DataBaixa = t.DataOcorrencia;
  }
  t.NumeroDocumento = Col(l, 117, 10);
  t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 156, 10));
  const std::string especie = Col(l, 174, 2);
  // A blank field and an unknown code are different cases: blank gives "99", while an unlisted or
  // unreadable code falls into the default and gives "DV". The listed codes come in pairs twenty
  // apart, such as 01 and 21.
  if (Trim(especie).empty()) {
    t.EspecieDoc = "99";
  } else {
    switch (StrToIntDef(especie, 0)) {
      case 1: case 21: t.EspecieDoc = "DM"; break;
      case 2: case 22: t.EspecieDoc = "NP"; break;
      case 3: case 23: t.EspecieDoc = "NS"; break;
      case 4: case 24: t.EspecieDoc = "CS"; break;
      case 5: case 25: t.EspecieDoc = "RC"; break;
      case 10: case 30: t.EspecieDoc = "LC"; break;
      case 11: case 31: t.EspecieDoc = "DS"; break;
      default: t.EspecieDoc = "DV"; break;
    }
  }
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  // Six amounts of 13 digits stand back to back from here, at 215, 228, 241, 254, 267 and 280, so
  // a wrong start in one reads part of its neighbour.
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  // Four reasons of two characters, at 378, 380, 382 and 384. The codes list gets four entries,
  // blanks turned into "00", but the descriptions list skips "00". Reading "07", blank, "12", "00"
  // adds four codes and two descriptions, so the two lists must not be paired by index. The
  // occurrence type has to be set by now, as it selects the table.
  for (std::size_t pos = 378; pos <= 384; pos += 2) {
    const std::string lido = Col(l, pos, 2);
    const std::string m = Trim(lido).empty() ? std::string("00") : lido;
    t.MotivoRejeicaoComando.push_back(m);
    if (m != "00")
      t.DescricaoMotivoRejeicaoComando.push_back(
          CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
  }
}

}  // namespace boleto
