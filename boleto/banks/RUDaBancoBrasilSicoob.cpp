/*
 * Builds the 240-column remittance lines and reads the return lines for collection titles that
 * carry bank 001 in the barcode and 756 in the files. Going out, a title becomes a P and a Q line
 * joined as one text, and the trailer derives its line count from the list it is given. Coming
 * back, the size allowed for a title's number is widened during the reading, the header reader
 * refuses another bank's file, and the segment readers fill the title. Occurrence and reason codes
 * pass through constant tables shared by the readers and the description methods.
 */
#include "boleto/banks/RUDaBancoBrasilSicoob.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaMotivosFebraban240.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Turns an amount into hundredths and zero-fills it to n positions: 123.45 with n = 15 gives
// 000000000012345. Half a cent goes to the even neighbour, so 0.125 becomes 12.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Searched by code when a return is read and by type when a code is wanted. Each code and each
// type stands here once, so both searches have one answer.
constexpr tabela::Ocorrencia kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Confirmação de Entrada de Título"},
    {3, TO::toRetornoComandoRecusado, "03-Comando recusado"},
    {5, TO::toRetornoLiquidadoSemRegistro, "05-Liquidado sem registro"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {7, TO::toRetornoLiquidadoPorConta, "07-Liquidação por Conta"},
    {9, TO::toRetornoBaixado, "09-Baixa de Título"},
    {10, TO::toRetornoBaixaSolicitada, "10-Baixa Solicitada"},
    {11, TO::toRetornoTituloEmSer, "11-Titulos em Ser"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Alteração de Vencimento do Titulo"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de recebimento de instruções para protesto"},
    {21, TO::toRetornoRecebimentoInstrucaoAlterarNomeSacado, "21-Alteração do Nome do Sacado"},
    {22, TO::toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, "22-Alteração do Endereço do Sacado"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Indicação de encaminhamento a cartório"},
    {24, TO::toRetornoProtestoSustado, "24-Sustar Protesto"},
    {25, TO::toRetornoJurosDispensados, "25-Dispensar Juros"},
    {28, TO::toRetornoManutencaoTituloVencido, "28-Manutenção de titulo vencido"},
    {31, TO::toRetornoDescontoConcedido, "31-Conceder desconto"},
    {96, TO::toRetornoDespesasProtesto, "96-Despesas de Protesto"},
    {97, TO::toRetornoDespesasSustacaoProtesto, "97-Despesas de Sustação de Protesto"},
    {98, TO::toRetornoDebitoCustasAntecipadas, "98-Débito de Custas Antecipadas"},
};

// Types that have a code and a text but that the reader never yields.
constexpr tabela::Ocorrencia kSoDescricao[] = {
    {41, TO::toRetornoAcertoControleParticipante, "41-Alteração do número do controle do participante (25 posições)"},
    {20, TO::toRetornoDebitoEmConta, "20-Débito em Conta"},
    {32, TO::toRetornoDescontoCancelado, "32-Não conceder desconto"},
    {72, TO::toRetornoTipoCobrancaAlterado, "72-Alteração de tipo de cobrança"},
    {46, TO::toRetornoTituloPagoEmCheque, "46-Título pago com cheque, aguardando compensação"},
};

// These texts already contain their number, unlike the bank's own refusal reasons, which get
// theirs from motivoRecusa.
constexpr tabela::CodigoTexto kMotivoBaixa[] = {
    {0, "00-Solicitada pelo cliente"}, {15, "15-Protestado"}, {90, "90-Baixa automática"}};
constexpr tabela::CodigoTexto kMotivoLiquidacao[] = {{1, "01-Liquidação normal"}, {9, "09-Liquidação em cartório"}};
constexpr tabela::CodigoTexto kMotivoEntrada[] = {{0, "00-Por meio magnético"},
                                                  {11, "11-Por via convencional"},
                                                  {16, "16-Por alteração do código do cedente"},
                                                  {17, "17-Por alteração da variação"},
                                                  {18, "18-Por alteração de carteira"}};
// The refusal reasons worded as this bank sends them; codes 2 to 67 not here take the
// common wording.
constexpr tabela::CodigoTexto kMotivoRecusaProprio[] = {
    {1, "Código do banco inválido"},
    {6, "Tipo / número de inscrição do Beneficiario inválidos"},
    {14, "Identificação da distribuição do bloqueto inválida"},
    {19, "Título a cargo de Bancos Correspondentes com vencimento inferior"},
    {25, "Data da emissão posterior a data"},
    {45, "Nome do Pagador não informado"},
    {67, "Dados para débito incompatível com a identificação da emissão do bloqueto"},
    {88, "Arquivo em duplicidade"},
    {99, "Contrato inexistente"},
};

// The bank's own wording is looked up first and the common one fills the gaps, so 45 gives "45 –
// Nome do Pagador não informado". A reason without a text in either gives an empty string, not a
// bare number.
std::string motivoRecusa(int motivo) {
  const char* texto = tabela::Texto(kMotivoRecusaProprio, motivo);
  // The common table is asked for 1 to 67 only: 88 and 99 are answered by the bank's own table,
  // while 70 ends up empty.
  if (texto == nullptr && motivo >= 1 && motivo <= 67) texto = motivos::MotivoFebraban240(motivo);
  // Must come before the concatenation, which would otherwise read a null pointer.
  if (texto == nullptr) return {};
  // Code 14 keeps the hyphen this bank writes after it; the others an en dash.
  return IntZero(motivo, 2) + (motivo == 14 ? " - " : " – ") + texto;
}

// Reverse of CodOcorrenciaToTipoRemessa; the two switches have to change together. A type without
// a case goes out as 01, the entry of a title, so a new instruction needs its own case here.
std::string movimento(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaConcederDesconto: return "07";
    case TO::toRemessaCancelarDesconto: return "08";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "10";
    case TO::toRemessaOutrasOcorrencias: return "31";
    default: return "01";
  }
}
}  // namespace

// Numero goes into the barcode, NumeroCorrespondente into the file header and the check of the
// return header. LerRetorno240 replaces the size of 7 for the length of a reading.
TRUDaBancoBrasilSICOOB::TRUDaBancoBrasilSICOOB(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 9;
  Nome = "Banco do Brasil";
  Numero = 1;
  TamanhoMaximoNossoNum = 7;
  TamanhoConta = 8;
  TamanhoAgencia = 4;
  TamanhoCarteira = 2;
  NumeroCorrespondente = 756;
}

// Only the agreement is padded: 123456 and number 0000042 give 00001234560000042. Segment P and
// the barcode count on 17 digits, so the title's number has to arrive with its seven.
std::string TRUDaBancoBrasilSICOOB::FormatarNossoNumero(const TRUDaTitulo& t) const {
  return PadLeft(Cedente().Convenio, 10, '0') + t.NossoNumero();
}

std::string TRUDaBancoBrasilSICOOB::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  // CalculoPadrao runs first so that the two factors set after it hold. Modulo outlives the call,
  // so each use sets it up again instead of relying on an earlier calculation.
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 2;
  Modulo.MultiplicadorInicial = 9;
  Modulo.Documento = FormatarNossoNumero(t);
  Modulo.Calcular();
  // The digit has one position, so a result of 10 is written as 0.
  return Modulo.ModuloFinal == 10 ? "0" : std::to_string(Modulo.ModuloFinal);
}

std::string TRUDaBancoBrasilSICOOB::MontarCampoNossoNumero(TRUDaTitulo& t) { return FormatarNossoNumero(t); }

// The account goes through an integer and back to eight digits: branch 1234-5 and account 6789-0
// give 1234-5/00006789-0. An account that is not a number prints as 00000000.
std::string TRUDaBancoBrasilSICOOB::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + IntZero(StrToIntDef(c.Conta(), 0), 8) + "-" + c.ContaDigito;
}

std::string TRUDaBancoBrasilSICOOB::MontarCodigoBarras(TRUDaTitulo& t) {
  // Free field of 25 digits: 6 zeros, the 17 of the number and 2 of the carteira.
  const std::string livre = "000000" + FormatarNossoNumero(t) + PadRight(t.Carteira(), 2, '0');
  // The parts come to 43 digits: 3 of the bank, the fixed 9, 4 of the due-date factor, 10 of the
  // amount and the 25 above. The check digit makes the 44 of a boleto barcode.
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               livre);
}

// --- code tables -----------------------------------------------------------------------

TO TRUDaBancoBrasilSICOOB::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// Both tables are searched, so a type the reader never yields still has its code:
// toRetornoDescontoCancelado gives 32. A type in neither gives 02.
std::string TRUDaBancoBrasilSICOOB::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (tabela::Codigo(kRetorno, v, codigo) || tabela::Codigo(kSoDescricao, v, codigo)) return codigo;
  return "02";
}

std::string TRUDaBancoBrasilSICOOB::TipoOcorrenciaToDescricao(TO v) {
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  const char* texto = tabela::Texto(kRetorno, codigo);
  if (texto == nullptr) texto = tabela::Texto(kSoDescricao, codigo);
  return texto != nullptr ? texto : "";
}

TO TRUDaBancoBrasilSICOOB::CodOcorrenciaToTipoRemessa(int codigo) {
  switch (codigo) {
    case 2: return TO::toRemessaBaixar;
    case 4: return TO::toRemessaConcederAbatimento;
    case 5: return TO::toRemessaCancelarAbatimento;
    case 6: return TO::toRemessaAlterarVencimento;
    case 7: return TO::toRemessaConcederDesconto;
    case 8: return TO::toRemessaCancelarDesconto;
    case 9: return TO::toRemessaProtestar;
    case 10: return TO::toRemessaCancelarInstrucaoProtestoBaixa;
    case 31: return TO::toRemessaOutrasOcorrencias;
    default: return TO::toRemessaRegistrar;
  }
}

// The type picks the table, because the same number changes meaning with it: 0 is "00-Solicitada
// pelo cliente" for a write-off and "00-Por meio magnético" for a confirmed entry. A type without
// a table, or a number its table lacks, gives an empty text.
std::string TRUDaBancoBrasilSICOOB::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  const char* texto = nullptr;
  switch (v) {
    case TO::toRetornoBaixado:
    case TO::toRetornoBaixaSolicitada: texto = tabela::Texto(kMotivoBaixa, motivo); break;
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoEmCartorio: texto = tabela::Texto(kMotivoLiquidacao, motivo); break;
    case TO::toRetornoRegistroConfirmado: texto = tabela::Texto(kMotivoEntrada, motivo); break;
    // Returned at once because this text is assembled in a temporary string, which a pointer kept
    // in texto would outlive.
    case TO::toRetornoComandoRecusado: return motivoRecusa(motivo);
    default: break;
  }
  return texto != nullptr ? texto : "";
}

// --- remittance ------------------------------------------------------------------------

// This layout has no CNAB 400 remittance: refused rather than a file without titles.
void TRUDaBancoBrasilSICOOB::GerarRegistroHeader400(int, TStringList&) { RecusarRemessa(TRUDaLayoutRemessa::c400); }

// Each call gives a 1-based start, a length, the content and a label. The fields follow one
// another without a gap up to 240, so changing one length means moving all that come after it.
std::string TRUDaBancoBrasilSICOOB::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB h("header de arquivo", nullptr);
  h(1, 3, IntZero(NumeroCorrespondente, 3), "Banco")(4, 4, "0000", "Lote")(8, 1, "1", "Tipo de registro")
   (9, 1, "R", "Operação")(10, 7, "0000000", "Zeros")(17, 2, "  ", "Brancos")(19, 4, Digits(c.Agencia()), "Agência")
   (23, 7, PadLeft(c.CodigoTransmissao, 7, '0'), "Código de transmissão")
   (30, 11, PadLeft(Digits(c.Conta()) + c.ContaDigito, 11, '0'), "Conta")(41, 30, Replicate(' ', 30), "Brancos")
   (71, 30, UpperCase(RemoveAccents(PadRight(c.Nome, 30))), "Nome")(101, 80, Replicate(' ', 80), "Brancos")
   (181, 8, IntZero(numeroRemessa, 8), "Número da remessa")
   (189, 8, FormatDate(DataHoraRemessa().date, "ddmmyyyy"), "Data de gravação")(197, 11, Replicate('0', 11), "Zeros")
   (208, 33, Replicate(' ', 33), "Brancos");
  return h.Texto(240);
}

std::string TRUDaBancoBrasilSICOOB::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  // The place in the boleto list gives the line numbers: the first title gets 1 and 2, the second
  // 3 and 4. The title therefore has to be in that list.
  const int i = RUDaBoleto().ListadeBoletos().IndexOf(&t);
  const std::string mov = movimento(t.OcorrenciaOriginal.Tipo);
  static const char* const kEspecies[][2] = {{"DM", "02"}, {"LC", "07"}, {"RC", "17"}, {"NP", "12"},
                                             {"NS", "20"}, {"ND", "19"}, {"DS", "04"}};
  for (const auto& e : kEspecies)
    if (t.EspecieDoc == e[0]) {
      // The code is stored in the title itself and stays there after the call. A second generation
      // finds 02 instead of DM, matches no entry and sends the same code.
      t.EspecieDoc = e[1];
      break;
    }
  // There is one charge field, so a fine percentage wins over an interest amount. A fine of 2 %
  // becomes 000000000000200 under code 3; interest of 0.33 becomes 33, zero-filled, under code 2.
  // With neither, code 1 goes with zeros.
  std::string codigoEncargo = "1", valorEncargo = Replicate('0', 15);
  if (t.PercentualMulta.isPositive()) {
    codigoEncargo = "3";
    valorEncargo = IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15);
  } else if (t.ValorMoraJuros.isPositive()) {
    codigoEncargo = "2";
    valorEncargo = cents(t.ValorMoraJuros, 15);
  }
  // A day serial of 0 stands for no protest date. The value 00 also puts a 0 in position 221, so a
  // protest date equal to the due date is sent like none; due on the 10th and protest on the 15th
  // gives 05 and a 1.
  const std::string diasProtesto =
      DaySerial(t.DataProtesto()) != 0 ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2) : "00";
  const std::string endereco =
      s.Logradouro + ", " + s.Numero + (s.Complemento.empty() ? std::string() : ", " + s.Complemento);
  const std::string avalista = g.Pessoa == TRUDaPessoa::pFisica     ? "01"
                               : g.Pessoa == TRUDaPessoa::pJuridica ? "02"
                                                                    : "09";

  TRegistroCNAB p("segmento P", &t);
  p(1, 8, "00000003", "Lote e tipo")(9, 5, NumeroSemCorte(2 * i + 1, 5), "Sequencial")(14, 1, "P", "Segmento")
   (15, 1, " ", "Branco")(16, 2, mov, "Movimento")(18, 23, Replicate(' ', 23), "Brancos")
   (41, 17, FormatarNossoNumero(t), "Nosso número")(58, 1, "9", "Carteira")
   // A kind the bank has no code for goes as stored and must fit the two positions.
   (59, 2, t.EspecieDoc, "Espécie")(61, 1, "2", "Emissão")(62, 1, " ", "Branco")
   (63, 15, PadLeft(t.SeuNumero, 15), "Seu número")(78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")
   (86, 15, cents(t.ValorDocumento(), 15), "Valor")(101, 6, "000000", "Zeros")
   (107, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")(108, 2, "  ", "Brancos")
   (110, 8, DataOuZeros(t.DataProcessamento, "ddmmyyyy"), "Data de processamento")
   (118, 1, codigoEncargo, "Código de encargo")(119, 15, valorEncargo, "Encargo")(134, 9, "000000000", "Zeros")
   (143, 8, t.ValorDesconto.isPositive() ? DataOuZeros(t.DataDesconto, "ddmmyyyy") : "00000000", "Data do desconto")
   (151, 15, cents(t.ValorDesconto, 15), "Desconto")(166, 15, Replicate(' ', 15), "Brancos")
   (181, 15, cents(t.ValorAbatimento, 15), "Abatimento")(196, 25, PadLeft(t.NumeroDocumento, 25), "Número do documento")
   (221, 1, diasProtesto == "00" ? "0" : "1", "Código de protesto")(222, 2, diasProtesto, "Dias de protesto")
   (224, 4, "0000", "Zeros")(228, 2, "09", "Moeda")(230, 10, Replicate('0', 10), "Zeros")(240, 1, "0", "Zero");

  // Carries the movement of segment P and the next line number. An 11-digit CPF gets three zeros
  // in front to fill the 14 positions.
  TRegistroCNAB q("segmento Q", &t);
  q(1, 8, "00000003", "Lote e tipo")(9, 5, NumeroSemCorte(2 * i + 2, 5), "Sequencial")(14, 1, "Q", "Segmento")
   (15, 1, " ", "Branco")(16, 2, mov, "Movimento")(18, 2, s.Pessoa == TRUDaPessoa::pFisica ? "01" : "02", "Tipo do pagador")
   (20, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadLeft(s.NomeSacado, 40), "Nome")(74, 40, PadLeft(endereco, 40), "Endereço")
   (114, 15, PadLeft(s.Bairro, 15), "Bairro")(129, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (137, 15, PadLeft(s.Cidade, 15), "Cidade")(152, 2, PadLeft(s.UF, 2), "UF")(154, 2, avalista, "Tipo do avalista")
   // The guarantor's number without its mask, zero-filled on the left as every number
   // of the layout: zeros on the right would make another document of it.
   (156, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF do avalista")
   (170, 40, PadRight(g.NomeAvalista, 40), "Nome do avalista")(210, 31, Replicate(' ', 31), "Brancos");
  return p.Texto(240) + "\r\n" + q.Texto(240);
}

// Has to run once the header and the titles are in the list, since the count comes from its size.
// With the header and three titles as one entry each, 4 entries give 8: the header, six segments
// and this trailer.
std::string TRUDaBancoBrasilSICOOB::GerarRegistroTrailler240(TStringList& remessa) {
  rtl::Decimal total;
  for (const auto& t : RUDaBoleto().ListadeBoletos()) total += t->ValorDocumento();
  TRegistroCNAB r("trailer", nullptr);
  r(1, 8, "00000005", "Lote e tipo")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, NumeroSemCorte(2 * static_cast<std::int64_t>(remessa.size()), 6), "Registros")
   (24, 17, cents(total, 17), "Valor dos títulos")(41, 6, "000000", "Zeros")(47, 194, Replicate(' ', 194), "Brancos");
  return r.Texto(240);
}

// --- return ----------------------------------------------------------------------------

// The file's numbers have up to 20 digits; the layout's own size comes back afterwards,
// also when a line is refused.
void TRUDaBancoBrasilSICOOB::LerRetorno240(const TArquivoRetorno& retorno) {
  // Binds to the member and keeps a copy of its value; the destructor writes the copy back on
  // return and on an exception alike.
  struct Tamanho {
    int& valor;
    int antes;
    ~Tamanho() { valor = antes; }
  } tamanho{TamanhoMaximoNossoNum, TamanhoMaximoNossoNum};
  // Set after the guard has taken its copy, or 20 would be what comes back. The segment T reader
  // hands over 20 columns.
  TamanhoMaximoNossoNum = 20;
  TRUDaBancoClass::LerRetorno240(retorno);
}

void TRUDaBancoBrasilSICOOB::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // A bank field that is blank or not a number becomes -1 and is refused like another bank's.
  if (StrToIntDef(Col(h, 1, 3), -1) != NumeroCorrespondente) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  b.DataArquivo = ParseDDMMYYYY(Col(h, 189, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  const std::string nome = Trim(Col(h, 71, 30));
  const std::string_view segunda = retorno.size() > 1 ? retorno[1] : std::string_view();
  const std::string documento = fiscal::DocumentoSemMascara(Col(segunda, 136, 14));
  // Called before the assignor is changed, so if it throws the old data stay; the file's date and
  // number are already stored by then.
  ValidarDadosRetorno("", "", documento);
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    if (!documento.empty()) c.SetCNPJCPF(documento);
    c.TipoInscricao =
        StrToIntDef(Col(segunda, 134, 2), 0) == 1 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  }
}

void TRUDaBancoBrasilSICOOB::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  t.SeuNumero = Col(l, 106, 25);
  t.NumeroDocumento = Col(l, 60, 15);
  t.SetCarteira(Col(l, 58, 2));
  if (Col(l, 75, 8) != "00000000") t.SetVencimento(ParseDDMMYYYY(Col(l, 75, 8)));
  t.SetValorDocumento(ValorCentavos(l, 83, 15));
  t.SetNossoNumero(Col(l, 38, 20));
  t.ValorDespesaCobranca = ValorCentavos(l, 200, 15);
  // Has to be set before the loop, because the type decides which table explains each reason.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
  // Up to five reasons of two columns, at 215, 217, 219, 221 and 223. A blank pair is skipped but
  // 00 is kept. Code and description are added together, even when the description is empty, so
  // the two lists grow in step.
  for (std::size_t pos = 215; pos <= 223; pos += 2) {
    const std::string m = Col(l, pos, 2);
    if (Trim(m).empty()) continue;
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
  }
}

// The segment's name is not looked at: whatever line arrives is read with these columns. Amounts
// replace the title's values even when zero, while a date of eight zeros leaves the old date.
void TRUDaBancoBrasilSICOOB::LerSegmentoRetorno240(const std::string&, std::string_view l, TRUDaTitulo& t) {
  // Columns 18-32 hold the interest; the IOF has no column of its own here.
  t.ValorMoraJuros = ValorCentavos(l, 18, 15);
  t.ValorDesconto = ValorCentavos(l, 33, 15);
  t.ValorAbatimento = ValorCentavos(l, 48, 15);
  t.ValorRecebido = ValorCentavos(l, 63, 15);
  t.ValorOutrosCreditos = ValorCentavos(l, 123, 15);
  if (Col(l, 138, 8) != "00000000") t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
  if (Col(l, 146, 8) != "00000000") t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
}

}  // namespace boleto
