/*
 * Produces barcodes, printed fields and CNAB 400 remittance lines for a bank whose slips carry
 * number 033, and reads its CNAB 400 returns. On the way out, the header line comes first, then a
 * detail per title with an optional message line, numbered from the size of the shared list. On
 * the way back, the header method checks the bank and updates the assignor, and the detail method
 * fills a title, using the code tables for kinds and reason texts. The table lookups for returns
 * refuse CNAB 240, as do the 240 header and reader.
 */
#include "boleto/banks/RUDaBancoSofisaSantander.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoRendimento.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "boleto/banks/RUDaRetornoTitulo400.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Amount in whole cents, zero-filled to n digits: 99.90 with n = 13 gives 0000000009990. An exact
// half cent goes to the even neighbour.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
std::string brancos(std::size_t n) { return Replicate(' ', n); }

// Used from code to kind when reading and from kind to code when listing. The second direction is
// not one to one: 6 and 10 share toRetornoLiquidado, and 28 and 40 share toRetornoDebitoTarifas. A
// code without a row, such as 5 or 96, is read as toRetornoOutrasOcorrencias.
const tabela::CodigoTipo kRetorno[] = {
    {2, TO::toRetornoEntradaConfirmadaNaCip},
    {3, TO::toRetornoRemessaRejeitada},
    {6, TO::toRetornoLiquidado},
    {8, TO::toRetornoLiquidadoEmCartorio},
    {9, TO::toRetornoBaixaAutomatica},
    {10, TO::toRetornoLiquidado},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {15, TO::toRetornoBaixaRejeitada},
    {16, TO::toRetornoInstrucaoRejeitada},
    {19, TO::toRetornoConfInstrucaoProtesto},
    {20, TO::toRetornoConfInstrucaoSustacaoProtesto},
    {22, TO::toRetornoAlteracaoSeuNumero},
    {23, TO::toRetornoEncaminhadoACartorio},
    {24, TO::toRetornoRecebimentoInstrucaoNaoProtestar},
    {28, TO::toRetornoDebitoTarifas},
    {40, TO::toRetornoDebitoTarifas},
    {43, TO::toRetornoBaixaPorProtesto},
};

// TipoOcorrenciaToDescricao gets here through the code it finds in kRetorno, so a code added there
// needs its text here as well.
const tabela::CodigoTexto kTextos[] = {
    {2, "Entrada Confirmada"},
    {3, "Entrada Rejeitada - ver motivo"},
    {5, "Campo Livre Alterado"},
    {6, "Liquidação Normal"},
    {8, "Liquidação em Cartório"},
    {9, "Baixa Automática"},
    {10, "Baixa por ter sido liquidado"},
    {12, "Confirma Abatimento"},
    {13, "Abatimento Cancelado"},
    {14, "Vencimento Alterado"},
    {15, "Baixa Rejeitada - ver motivo"},
    {16, "Instrução Rejeitada - ver motivo"},
    {19, "Confirma Recebimento de Ordem de Protesto"},
    {20, "Confirma Recebimento de Ordem de Sustação"},
    {22, "Seu número alterado"},
    {23, "Título enviado para cartório"},
    {24, "Confirma recebimento de ordem de não protestar"},
    {28, "Débito de Tarifas/Custas – Correspondentes"},
    {40, "Tarifa de Entrada (debitada na Liquidação)"},
    {43, "Baixado por ter sido protestado"},
    {96, "Tarifa Sobre Instruções – Mês anterior"},
    {97, "Tarifa Sobre Baixas – Mês Anterior"},
    {98, "Tarifa Sobre Entradas – Mês Anterior"},
    {99, "Tarifa Sobre Instruções de Protesto/Sustação – Mês Anterior"},
};

// Read by CodOcorrenciaToTipoRemessa. GerarRegistroTransacao400 does not consult it but picks its
// codes in its own switch, so a change here does not alter what is sent.
const tabela::CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle},
    {9, TO::toRemessaProtestar},
    {18, TO::toRemessaCancelarInstrucaoProtesto},
    {98, TO::toRemessaNaoProtestar},
};

// Each text starts with its two-character code, which is what comecaCom searches by; the code is
// also part of the text returned.
const char* const kBaixaRejeitada[] = {
    "05 Solicitação de baixa para título já baixado ou liquidado",
    "06 Solicitação de baixa para título não registrado no sistema",
    "08 Solicitação de baixa para título em float",
};

// Kept apart from kBaixaRejeitada because codes overlap: "05" is a bad due date here and a title
// already settled there.
const char* const kInstrucaoRejeitada[] = {
    "04 Data de vencimento não numérica ou inválida",
    "05 Data de Vencimento inválida ou fora do prazo mínimo",
    "14 Registro em duplicidade",
    "19 Data de desconto inválida ou maior que a data de vencimento",
    "20 Campo livre não informado",
    "21 Título não registrado no sistema",
    "22 Título baixado ou liquidado",
    "26 Espécie de documento inválida",
    "27 Instrução não aceita, por não ter sido emitida ordem de protesto ao cartório",
    "28 Título tem instrução de cartório ativa",
    "29 Título não tem instrução de carteira ativa",
    "30 Existe instrução de não protestar, ativa para o título",
    "36 Valor de permanência (mora) não numérico",
    "37 Título Descontado – Instrução não permitida para a carteira",
    "38 Valor do abatimento não numérico ou maior que a soma do valor do título + permanência + multa",
    "39 Título em cartório",
    "40 Instrução recusada – Reprovado no Represamento para Análise",
    "44 Título zerado ou em branco; ou não numérico na remessa",
    "51 Tipo/Número de Inscrição Sacador/Avalista Inválido",
    "53 Prazo de vencimento do título excede ao da contratação",
    "57 Remessa contendo duas instruções incompatíveis – não protestar e dias de protesto ou prazo para protesto "
    "inválido.",
    "AA Serviço de cobrança inválido",
    "AE Título não possui abatimento",
    "AG Movimento não permitido – Título à vista ou contra apresentação",
    "AH Cancelamento de valores inválidos",
    "AI Nossa carteira inválida",
    "AK Título pertence a outro cliente",
    "AU Data da ocorrência inválida",
    "AY Título deve estar em aberto e vencido para acatar protesto",
    "CB Título possui protesto efetivado/a efetivar hoje",
    "CT Título já baixado",
    "CW Título já transferido",
    "DO Título em Prejuízo",
    "JK Produto não permite alteração de valor de título",
    "JQ Título em Correspondente – Não alterar Valor",
    "JS Título possui Descontos/Abto/Mora/Multa",
    "JT Título possui Agenda de Protesto/Devolução",
    "99 Ocorrência desconhecida na remessa",
};

// The letter codes of a refused remittance; the numbered ones are Rendimento's texts.
const char* const kRemessaRejeitadaLetras[] = {
    "AA Serviço de cobrança inválido",
    "AB Serviço de \"0\" ou \"5\" e banco cobrador <> zeros",
    "AE Título não possui abatimento",
    "AG Movimento não permitido – Título à vista ou contra apresentação",
    "AH Cancelamento de valores inválidos",
    "AI Nossa carteira inválida",
    "AJ Modalidade com bancos correspondentes inválida",
    "AK Título pertence a outro cliente",
    "AL Sacado impedido de entrar nesta cobrança",
    "AT Valor pago inválido",
    "AU Data da ocorrência inválida",
    "AV Valor da tarifa de cobrança inválida",
    "AX Título em pagamento parcial",
    "AY Título em Aberto e Vencido para acatar protestol",
    "BA Banco correspondente recebedor não é o cobrador atual",
    "BB Título deve estar em cartório para baixar",
    "BC Análise gerencial-sacado inválido p/operação crédito",
    "BD Análise gerencial-sacado inadimplente",
    "BE Análise gerencial-sacado difere do exigido",
    "BF Análise gerencial-vencimento excede vencimento da operação de crédito",
    "BG Análise gerencial-sacado com baixa liquidez",
    "BH Análise gerencial-sacado excede concentração",
    "CC Valor de IOF incompatível com a espécie do documento",
    "CD Efetivação de protesto sem agenda válida",
    "CE Título não aceito - pessoa física",
    "CF Excede prazo máximo da entrada ao vencimento",
    "CG Título não aceito – por análise gerencial",
    "CH Título em espera – em análise pelo banco",
    "CJ Análise gerencial-vencimento do título abaixo do prazo mínimo",
    "CK Análise gerencial-vencimento do título acima do prazo máximo",
    "CS Título rejeitado pela checagem de duplicatas",
    "DA Análise gerencial – Entrada de título descontado com limite cancelado",
    "DB Análise gerencial – Entrada de título descontado com limite vencido",
    "DC Análise gerencial - cedente com limite cancelado",
    "DD Análise gerencial – cedente é sacado e teve seu limite cancelado",
    "DE Análise gerencial - apontamento no Serasa",
    "DG Endereço sacador/avalista não informado",
    "DH CEP do sacador/avalista não informado",
    "DI Cidade do sacador/avalista não informado",
    "DJ Estado do sacador/avalista inválido ou não informado",
    "DM Cliente sem Código de Flash cadastrado no cobrador",
    "DN Título descontado com prazo zero – recusado",
    "DP Data de referência menor que data de emissão do título",
    "DT Nosso número do correspondente não deve ser informado",
    "EB HSBC não aceita endereço de sacado com mais de 38 caracteres",
    "G1 Endereço do sacador incompleto (lei 12.039)",
    "G2 Sacador impedido de movimentar",
    "G3 Concentração de cep não permitida",
    "G4 Valor do título não permitido",
    "HA Serviço e Modalidade Incompatíveis",
    "HB Inconsistências entre Registros Título e Sacador",
    "HC Ocorrência não disponível",
    "HD Título com Aceite",
    "HF Baixa Liquidez do Sacado",
    "HG Sacado Informou que não paga Boletos",
    "HH Sacado não confirmou a Nota Fiscal",
    "HI Checagem Prévia não Efetuada",
    "HJ Sacado desconhece compra e Nota Fiscal",
    "HK Compra e Nota Fiscal canceladas pelo sacado",
    "HL Concentração além do permitido pela área de Crédito",
    "HM Vencimento acima do permitido pelo área de Crédito",
    "HN Excede o prazo limite da operação",
    "IX Título de Cartão de Crédito não aceita instruções",
    "JB Título de Cartão de Crédito inválido para o Produto",
    "JC Produto somente para Cartão de Crédito",
    "JH CB Direta com operação de Desconto Automático",
    "JI Espécie de Documento incompatível para produto de Cartão de Crédito",
};

// Reason numbers whose text is taken from TRUDaBancoRendimento. A number missing here falls
// through to the letter table, finds nothing and ends as an unrecognised code.
const int kRemessaRejeitadaNumeros[] = {3,  4,  5,  6,  8,  10, 14, 19, 20, 21, 22, 25, 26, 27, 28, 29, 30, 36,
                                        37, 38, 39, 42, 43, 44, 46, 51, 52, 53, 54, 55, 56, 57, 58, 60, 87};

// Returns the first text that begins with the given code, or null. "AE" finds "AE Título não
// possui abatimento"; a shorter "A" would stop at the first text starting with that letter, so
// callers should pass the full two characters.
template <std::size_t N>
const char* comecaCom(const char* const (&grupo)[N], const std::string& motivo) {
  // The check for an empty code is essential: comparing zero characters succeeds, and the first
  // text of the group would be returned.
  for (const char* t : grupo)
    if (std::string(t).compare(0, motivo.size(), motivo) == 0 && !motivo.empty()) return t;
  return nullptr;
}

// Rendimento's text of a refused entry with a blank after the code and no trailing blank.
std::string textoRendimento(int motivo) {
  // The third character is the one after the two-character code. The size test keeps the write
  // inside the string when the text is shorter.
  std::string t = TRUDaBancoRendimento::MotivoEntradaRecusada(motivo);
  if (t.size() > 2) t[2] = ' ';
  return TrimRight(t);
}

const char* kNaoPermitido = "Não permitido para o layout deste banco.";

// Guards the code tables, which hold CNAB 400 codes. Each caller supplies its own message.
void exigirCNAB400(TRUDaLayoutRemessa layout, const char* mensagem) {
  if (layout == TRUDaLayoutRemessa::c240) throw ERUDaBoletoException(mensagem);
}

}  // namespace

// Two bank numbers are kept: Numero is the one on slips and details, NumeroCorrespondente the one
// written in the remittance header. LerHeaderRetorno400 accepts either.
TRUDaBancoSofisaSantander::TRUDaBancoSofisaSantander(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 7;
  Nome = "Banco Sofisa";
  Numero = 33;
  TamanhoMaximoNossoNum = 12;
  TamanhoCarteira = 4;
  TamanhoConta = 10;
  NumeroCorrespondente = 637;
  // A detail may carry the first NF-e's access key after its 400 characters.
  LarguraDetalheNFe400 = 444;
}

// Computes the digit from the title number alone and returns one character. ModuloFinal 4 gives 7
// and 10 gives 1; 0 and 1 would give 11 and 10, which do not fit in one position, so they become
// "0". The calculator is a shared member: its settings must be in place before Calcular, and each
// call overwrites the previous result.
std::string TRUDaBancoSofisaSantander::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 9;
  Modulo.Documento = t.NossoNumero();
  Modulo.Calcular();
  return Modulo.ModuloFinal <= 1 ? "0" : std::to_string(11 - Modulo.ModuloFinal);
}

// Maps the three-digit wallets to the one-digit code of the detail. Other numbers come back
// unchanged, so 4 stays 4 and 109 stays 109, and text that is not a number gives 0. The range is
// checked by GerarRegistroTransacao400, not here.
int TRUDaBancoSofisaSantander::CodigoCarteira(const TRUDaTitulo& t) {
  const std::int64_t n = StrToIntDef(Trim(t.Carteira()), 0);
  if (n == 101) return 4;
  if (n == 102) return 5;
  if (n == 201) return 6;
  return static_cast<int>(n);
}

std::string TRUDaBancoSofisaSantander::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The free field has 25 positions: 1 for the "9", 7 for the assignor code, 13 for the title
  // number with its digit, 1 for the "0" and 3 for the modality. A part of another width would
  // shift what follows it.
  const std::string livre = "9" + PadLeft(Trim(c.CodigoCedente), 7, '0') +
                            PadLeft(t.NossoNumero() + CalcularDigitoVerificador(t), 13, '0') + "0" +
                            PadLeft(Trim(c.Modalidade), 3, '0');
  // The four leading characters, the due-date factor, the amount and the free field go in without
  // the general check digit, which CodigoBarrasComDigito adds to complete the code.
  return CodigoBarrasComDigito("0339" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) + livre);
}

std::string TRUDaBancoSofisaSantander::MontarCampoNossoNumero(TRUDaTitulo& t) {
  // A side effect on the title: the one-digit wallet, as LerDetalheRetorno400 stores it, is
  // replaced by its three-digit form. CodigoCarteira maps 101, 102 and 201 back to 4, 5 and 6, so
  // a remittance made afterwards carries the same code.
  switch (StrToIntDef(Trim(t.Carteira()), 0)) {
    case 4: t.SetCarteira("101"); break;
    case 5: t.SetCarteira("102"); break;
    case 6: t.SetCarteira("201"); break;
    default: break;
  }
  // Title number 123 is shown as 000000000123, a blank and the check digit.
  return PadLeft(t.NossoNumero(), 12, '0') + " " + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoSofisaSantander::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  // Without an agency digit the agency is left out altogether. With one, the result looks like
  // 1234-5/6789012.
  if (c.AgenciaDigito.empty()) return c.CodigoCedente;
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.CodigoCedente;
}

// --- code tables -----------------------------------------------------------------------

TO TRUDaBancoSofisaSantander::CodOcorrenciaToTipo(int codigo) {
  // The layout is tested before the lookup, so under CNAB 240 even a listed code raises the
  // exception.
  exigirCNAB400(Layout(), "Código de ocorrência não implementado para c240!");
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoSofisaSantander::TipoOcorrenciaToCod(TO v) {
  exigirCNAB400(Layout(), "c240 não implementado!");
  std::string codigo;
  // Stricter than TipoOcorrenciaToDescricao: a kind without a row raises an exception. That
  // includes toRetornoOutrasOcorrencias, so a title read with an unlisted occurrence has no code
  // to give back.
  if (!tabela::Codigo(kRetorno, v, codigo)) throw ERUDaBoletoException("Código de tipo de ocorrência identerminado!");
  return codigo;
}

// A title read with an occurrence the bank does not list has no text, rather than making
// every listing of the return fail.
std::string TRUDaBancoSofisaSantander::TipoOcorrenciaToDescricao(TO v) {
  exigirCNAB400(Layout(), "c240 não implementado!");
  std::string codigo;
  if (!tabela::Codigo(kRetorno, v, codigo)) return {};
  // The lookup gives null for a code without text, and a std::string must not be built from null,
  // hence the test on the next line.
  const char* texto = tabela::Texto(kTextos, static_cast<int>(StrToInt(codigo)));
  return texto != nullptr ? texto : "";
}

TO TRUDaBancoSofisaSantander::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // Code 1 has no row and arrives at toRemessaRegistrar through this fallback, as do unknown
  // codes.
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

std::string TRUDaBancoSofisaSantander::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  exigirCNAB400(Layout(), "cnab 240 não implementado!");
  const char* naoReconhecido = "?? Código de motivo não reconhecido!";
  const char* texto = nullptr;
  switch (v) {
    case TO::toRetornoBaixaRejeitada: texto = comecaCom(kBaixaRejeitada, motivo); break;
    case TO::toRetornoInstrucaoRejeitada: texto = comecaCom(kInstrucaoRejeitada, motivo); break;
    case TO::toRetornoRemessaRejeitada:
      // Numbers are tried first and compared as two digits, so "03" matches 3 but "3" does not.
      // What is left goes to the letter codes.
      for (int n : kRemessaRejeitadaNumeros)
        if (motivo == IntZero(n, 2)) return textoRendimento(n);
      texto = comecaCom(kRemessaRejeitadaLetras, motivo);
      break;
    default: return {};
  }
  return texto != nullptr ? texto : naoReconhecido;
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoSofisaSantander::GerarRegistroHeader400(int, TStringList& remessa) {
  // The list should be empty at this point: the sequence 000001 is fixed, while later lines count
  // from the list's size.
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Start column, width, value and name, with each field beginning where the one before it ends,
  // up to column 400. The header names bank 637, while the details carry 033.
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadRight(c.CodigoTransmissao, 20), "Código de transmissão")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, "637", "Banco")(80, 15, "BANCO SOFISA SA", "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")(101, 294, brancos(294), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

std::string TRUDaBancoSofisaSantander::GerarRegistroHeader240(int) { throw ERUDaBoletoException(kNaoPermitido); }

// Refused before anything is read, so the assignor and the list stay as they were.
void TRUDaBancoSofisaSantander::LerRetorno240(const TArquivoRetorno&) {
  throw ERUDaBoletoException("Leitura de retorno padrão CNAB 240 não implementada para Sofisa AutBank!");
}

void TRUDaBancoSofisaSantander::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  // Wallet 101 becomes 4 and passes; 109 has no mapping, stays 109 and is refused. The field at
  // column 108 has a single position, so a longer code would not fit. The test comes before any
  // change to the title or the list.
  const int carteira = CodigoCarteira(t);
  if (carteira < 0 || carteira > 9)
    throw ERUDaBoletoException("Carteira " + Trim(t.Carteira()) + " não aceita pelo " + Nome +
                               ": o código da carteira tem um dígito");
  std::string especie;
  {
    static const char* const kEspecies[][2] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"},  {"RC", "05"},
                                                {"DS", "06"}, {"LC", "07"}, {"BDP", "08"}, {"BCC", "19"}};
    const std::string e = Trim(t.EspecieDoc);
    // The fallback is the first two characters of the kind, so a code such as "99" goes through as
    // it is. The table is then compared with the whole trimmed text, which lets "BDP" become "08"
    // instead of "BD".
    especie = PadLeft(Copy(t.EspecieDoc, 1, 2), 2);
    for (const auto& k : kEspecies)
      if (e == k[0]) especie = k[1];
  }
  std::string diasProtesto = "00";
  // A protest date that is missing, or not later than the due date, leaves "00" and the
  // instructions untouched. Due on the 10th with protest on the 13th gives "03".
  if (!t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento()) {
    diasProtesto = NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2);
    // Writes into the title, so it must precede the instruction fields of the record. Instruction
    // 06 goes to the first slot if that is blank, otherwise over the second; if either slot
    // already has it, nothing changes.
    if (Trim(t.Instrucao1) != "06" && Trim(t.Instrucao2) != "06") {
      if (Trim(t.Instrucao1).empty())
        t.Instrucao1 = "06";
      else
        t.Instrucao2 = "06";
    }
  }
  // Days from due date to fine date, counted as for protest; "00" when there is no later date.
  const std::string diasMulta = !t.DataMulta.isNull() && t.DataMulta > t.Vencimento()
                                    ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataMulta), 2)
                                    : "00";
  // Two scales share one field: a fixed fine of 10.00 is sent as 1000, a rate of 2 with four
  // decimals as 20000. The code at column 90 tells only whether there is a fine.
  const std::int64_t multa = t.PercentualMulta.scaled(t.MultaValorFixo ? 2 : 4, rtl::Rounding::HalfEven);
  std::string movimento;
  // Kinds not named here are sent as "01", like a new title.
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: movimento = "02"; break;
    case TO::toRemessaConcederAbatimento: movimento = "04"; break;
    case TO::toRemessaCancelarAbatimento: movimento = "05"; break;
    case TO::toRemessaAlterarVencimento: movimento = "06"; break;
    case TO::toRemessaProtestar: movimento = "09"; break;
    case TO::toRemessaNaoProtestar: movimento = "10"; break;
    case TO::toRemessaCancelarInstrucaoProtesto: movimento = "18"; break;
    default: movimento = "01"; break;
  }
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica     ? "01"
                             : s.Pessoa == TRUDaPessoa::pJuridica ? "02"
                                                                  : "99";
  // A null date or one before 2000 is treated as no discount date and goes out as zeros. The
  // discount amount is written regardless of it.
  const bool descontoValido = !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1};

  TRegistroCNAB r("detalhe tipo 1", &t);
  // The fields cover columns 1 to 400 without a gap. The title number takes 12 positions and its
  // check digit the 13th, at column 86. The collecting agency is filled only for code 5 (wallet
  // 102), with the agency's digits and check digit padded to 5; other wallets send zeros. The
  // sequence is read before the line is appended, so it is the list's size plus 1.
  r(1, 1, "1", "Identificação")
   (2, 2, c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? "02" : "01", "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(Trim(c.CNPJCPF())), 14, '0'), "CNPJ/CPF")
   (18, 20, PadRight(Trim(c.CodigoTransmissao), 20), "Código de transmissão")
   (38, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")(63, 11, Replicate('0', 11), "Zeros")
   (74, 12, PadLeft(Right(t.NossoNumero(), 12), 12, '0'), "Nosso número")
   (86, 1, CalcularDigitoVerificador(t), "Dígito do nosso número")(87, 3, brancos(3), "Brancos")
   (90, 1, t.PercentualMulta.isPositive() ? "2" : "0", "Código da multa")(91, 13, NumeroSemCorte(multa, 13), "Multa")
   (104, 2, diasMulta, "Dias da multa")(106, 2, "  ", "Brancos")(108, 1, std::to_string(carteira), "Carteira")
   (109, 2, movimento, "Ocorrência")(111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "033", "Banco")
   (143, 5, carteira == 5 ? PadLeft(Digits(c.Agencia()) + c.AgenciaDigito, 5, '0') : "00000", "Agência cobradora")
   (148, 2, especie, "Espécie")(150, 1, "N", "Aceite")(151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 2, PadLeft(Trim(t.Instrucao1), 2, '0'), "Instrução 1")(159, 2, PadLeft(Trim(t.Instrucao2), 2, '0'), "Instrução 2")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, descontoValido ? FormatDate(t.DataDesconto, "ddmmyy") : "000000", "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, pessoa, "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 40, PadRight(s.Logradouro + " " + s.Numero, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadRight(Digits(s.CEP), 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 30, PadRight(s.NomeSacado, 30), "Nome")(382, 10, brancos(10), "Brancos")
   (392, 2, diasProtesto, "Dias de protesto")(394, 1, "0", "Zero")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  const TRUDaListadeNFes& notas = t.ListaDadosNFe();
  // Only the first note is used. Without one the key stays empty and the line keeps its 400
  // characters.
  const std::string chave = notas.Empty() ? std::string() : notas[0].ChaveNFe;
  // An empty key is allowed; any other must be exactly 44 digits, or the line would not have the
  // 444 characters announced in LarguraDetalheNFe400. The exception comes before the append, so
  // the list stays whole, though instruction 06 may already be in the title.
  if (!chave.empty() && (Len(chave) != 44 || Digits(chave) != chave))
    throw ERUDaBoletoException("Chave da NF-e do título " + t.NumeroDocumento + " deve ter 44 dígitos: " + chave);
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400) + chave));
  if (t.Mensagem.empty()) return;
  // Positions past the end of the message list give 69 blanks, so the five fixed fields are filled
  // whatever the list's size.
  auto linha = [&](std::size_t i) { return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 69); };
  TRegistroCNAB m("mensagem tipo 2", &t);
  // The detail is already in the list here, so size + 1 is the next number: after a header and one
  // detail, the message line is 3.
  m(1, 2, "20", "Identificação")(3, 69, linha(0), "Mensagem 1")(72, 69, linha(1), "Mensagem 2")
   (141, 69, linha(2), "Mensagem 3")(210, 69, linha(3), "Mensagem 4")(279, 69, linha(4), "Mensagem 5")
   (348, 47, brancos(47), "Brancos")(395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(m.Texto(400)));
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoSofisaSantander::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  // Needs a file with at least one line; the size is not tested before this access.
  const std::string_view h = retorno[0];
  TRUDaBoleto& b = RUDaBoleto();
  const std::int64_t banco = StrToIntDef(Col(h, 77, 3), -1);
  // Either number is accepted, 33 or 637. A field that is not a number reads as -1 and matches
  // neither.
  if (banco != Numero && banco != NumeroCorrespondente) throw ERUDaBoletoException(ErroNaoEhRetorno());
  const std::string nome = Trim(Col(h, 47, 30));
  // The assignor's inscription is the first detail's: a file without movement (a header
  // and its trailer) has none, and the assignor's stays as it is.
  const std::string_view segunda =
      retorno.size() > 1 && Col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  const std::string agencia = Trim(Col(segunda, 169, 4));
  const bool fisica = StrToIntDef(Col(segunda, 2, 2), 0) == 1;
  // The inscription field is 14 wide. A CPF has 11 digits and sits at its right end, so type 1
  // skips the first three columns; otherwise the 14 are taken as a CNPJ.
  const std::string inscricao = Trim(fisica ? Col(segunda, 7, 11) : Col(segunda, 4, 14));
  b.DataCreditoLanc = ParseDDMMYY(Col(h, 95, 6));
  // Runs before this method changes the assignor, so an exception raised here leaves the changes
  // below undone. The account is passed empty because none is read from the file.
  ValidarDadosRetorno(agencia, "", inscricao);
  TRUDaCedente& c = Cedente();
  // The file's assignor replaces the configured one only when asked to.
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    if (!segunda.empty()) {
      c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
      c.SetCNPJCPF(inscricao);
      c.SetAgencia(agencia);
      c.AgenciaDigito = Col(segunda, 173, 1);
    }
    // The account is cleared even when the file has no detail, so an account configured earlier
    // does not remain beside the name taken from the file.
    c.SetConta("");
    c.ContaDigito.clear();
  }
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // Done with or without LeCedenteRetorno: the inscription type follows the first detail, and a
  // file without one leaves it alone.
  if (!segunda.empty()) c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
}

void TRUDaBancoSofisaSantander::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.SetNossoNumero(Col(l, 63, 11));
  t.Adicionais().NossoNumeroCorrespondente = Col(l, 95, 12);
  t.SetCarteira(Col(l, 108, 1));
  // An occurrence that is not a number becomes 0, which is read as toRetornoOutrasOcorrencias and
  // skips the reasons below.
  const std::int64_t ocorrencia = StrToIntDef(Col(l, 109, 2), 0);
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(ocorrencia));
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  t.NumeroDocumento = Col(l, 117, 10);
  if (ocorrencia > 0) {
    // Up to four two-character reasons, at columns 378, 380, 382 and 384; the first "00" ends the
    // list. The kind must be set before this loop because it selects the text. Code and text are
    // appended together, even when the text is empty, so both lists keep matching positions.
    for (std::size_t pos = 378; pos <= 384; pos += 2) {
      const std::string m = Col(l, pos, 2);
      if (m == "00") break;
      t.MotivoRejeicaoComando.push_back(m);
      t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, m));
    }
  }
  t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  // The kind of document changes only when the lookup succeeds; otherwise the title keeps the one
  // it had.
  if (std::string especie; retorno400::Especie(Col(l, 174, 2), "OU", especie)) t.EspecieDoc = especie;
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  // Zeros or blanks mean no credit date, and the title's own is then kept. "150324" is not zero
  // and is read as 15 March 2024.
  if (StrToIntDef(Col(l, 386, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 386, 6));
}

}  // namespace boleto
