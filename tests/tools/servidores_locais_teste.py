#!/usr/bin/env python3
"""Starts jox_servidores_locais in a temporary folder and judges what it made with programs of
its own (Python's TLS, HTTP and SMTP clients, openssl): the folder the real program reads, the
passwords written nowhere but in config.jox, the maker's server on the port it was given, and the
mail server refusing every login, then taking them after SIGUSR1, the message it took in its
record.

    python3 tests/tools/servidores_locais_teste.py <jox_servidores_locais>
"""
import email.utils
import json
import os
import pathlib
import shutil
import signal
import smtplib
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

# The checkout the tool's builds are made from.
FONTES = pathlib.Path(__file__).resolve().parents[2]

# A start makes certificates with openssl: a busy machine may take long; nothing here is timed.
ESPERA = 60


def porta_livre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Ferramenta:
    def __init__(self, programa, pasta, fabricante, daytime):
        self.saida = []
        self.processo = subprocess.Popen(
            [programa, f"--pasta={pasta}", f"--porta-fabricante={fabricante}",
             f"--porta-daytime={daytime}", "--email=recusa"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.leitor = threading.Thread(target=self.ler)
        self.leitor.start()

    def ler(self):
        for linha in self.processo.stdout:
            self.saida.append(linha)

    def esperar_linha(self, comeco):
        # A tool that ended has nothing more to say: what it said is the failure's cause.
        esperar(lambda: any(l.startswith(comeco) for l in self.saida) or
                self.processo.poll() is not None,
                f"a line starting {comeco!r} from the tool")
        if not any(l.startswith(comeco) for l in self.saida):
            self.leitor.join()
            raise AssertionError(f"the tool ended ({self.processo.returncode}) before a line "
                                 f"starting {comeco!r}: {''.join(self.saida)}")

    def terminar(self):
        self.processo.send_signal(signal.SIGTERM)
        self.processo.wait(timeout=ESPERA)
        self.leitor.join()
        return self.processo.returncode


def esperar(condicao, descricao):
    fim = time.monotonic() + ESPERA
    while time.monotonic() < fim:
        if condicao():
            return
        time.sleep(0.2)
    raise AssertionError(f"never: {descricao}")


def main():
    programa = sys.argv[1]
    falhas = []

    def conferir(ok, descricao):
        if not ok:
            falhas.append(descricao)

    with tempfile.TemporaryDirectory() as temporaria:
        pasta = pathlib.Path(temporaria) / "dia"
        # The two fixed ports are free when chosen, but another test's server may take one
        # before the tool binds it: the tool then ends at once, and new ports are chosen.
        for tentativa in range(5):
            fabricante, daytime = porta_livre(), porta_livre()
            ferramenta = Ferramenta(programa, pasta, fabricante, daytime)
            try:
                ferramenta.esperar_linha("Record:")
                break
            except AssertionError:
                if (ferramenta.processo.poll() is None or tentativa == 4 or
                        "Address already in use" not in "".join(ferramenta.saida)):
                    ferramenta.terminar()
                    raise
                shutil.rmtree(pasta, ignore_errors=True)
        try:
            trabalho = pasta / "trabalho"
            servidores = pasta / "servidores"

            # The program's build it prints is the default preset's, whose unity build it keeps
            # (nothing on the line overrides the preset's cache or generator), in a folder of its
            # own that the start command runs the program from.
            predefinicoes = json.loads((FONTES / "CMakePresets.json").read_text())
            padrao = next(p for p in predefinicoes["configurePresets"] if p["name"] == "default")
            conferir(padrao["cacheVariables"].get("CMAKE_UNITY_BUILD") == "ON",
                     "the default preset is no unity build")
            saida = "".join(ferramenta.saida)
            conferir(f'  cd "{FONTES}" && cmake --preset default -B build/passeio '
                     "-DJOX_BUILD_TESTS=OFF " in saida,
                     "the build printed is not the default preset's")
            construcao = next((l for l in ferramenta.saida if "cmake --preset" in l), "")
            conferir(" -DCMAKE_" not in construcao and " -G" not in construcao,
                     "the build printed overrides the preset")
            conferir(" && cmake --build build/passeio --target joxplau joxplau_schemas\n" in saida,
                     "the build printed does not build the program in its folder")
            conferir(f"exec {FONTES / 'build' / 'passeio' / 'app' / 'joxplau'}'\n" in saida,
                     "the start command does not run the program built")

            # config.jox as the program reads it: Windows-1252, CR LF, its owner's alone.
            arquivo = trabalho / "config.jox"
            conferir(arquivo.stat().st_mode & 0o777 == 0o600, "config.jox is not 0600")
            bruto = arquivo.read_bytes()
            conferir(bruto.startswith("CONEXÃO|2|\r\n".encode("cp1252")),
                     "config.jox does not begin with CONEXÃO|2| in Windows-1252")
            conferir(b"\n" not in bruto.replace(b"\r\n", b""), "config.jox has a bare line feed")
            config = {}
            for linha in bruto.decode("cp1252").split("\r\n"):
                if "|" in linha:
                    campos = linha.split("|")
                    config[campos[0]] = campos[1:]
            conferir(config["PATHTXT"][0] == str(trabalho / "entrada") and
                     (trabalho / "entrada").is_dir(), "PATHTXT is not the watch folder made")
            senhas = [config["CERTSENHA"][0], config["EMAILSENHA"][0]]
            conferir(all(len(s) >= 8 for s in senhas), "a password is missing or short")

            # The company's certificate is in the program's store under the serial config.jox
            # names, opened by the password config.jox holds.
            serie = config["CERTNUM"][0]
            loja = pasta / "dados" / "joxplau" / "certificados" / f"{serie}.p12"
            ambiente = dict(os.environ, SENHA=senhas[0])
            certificado = subprocess.run(
                ["openssl", "pkcs12", "-in", str(loja), "-passin", "env:SENHA", "-nokeys",
                 "-clcerts"], capture_output=True, env=ambiente, check=True).stdout
            serial = subprocess.run(["openssl", "x509", "-noout", "-serial"], input=certificado,
                                    capture_output=True, check=True).stdout.decode().strip()
            conferir(serial == f"serial={serie}", f"the store's certificate has {serial}")

            # The SEFAZ addresses point at one server over https.
            servicos = (trabalho / "ZeltNFeServicos.ini").read_text(encoding="cp1252")
            conferir("[NFe_SP_P]" in servicos and "NfeAutorizacao_4.00=https://127.0.0.1:" in servicos,
                     "the service addresses do not name the simulator")

            # The maker's server at the port given, trusted through the test CA alone.
            tls = ssl.create_default_context(cafile=str(servidores / "ca.pem"))
            def ler(caminho):
                with urllib.request.urlopen(f"https://127.0.0.1:{fabricante}{caminho}",
                                            context=tls, timeout=ESPERA) as r:
                    return r.read().decode("latin-1")
            agora = email.utils.parsedate_to_datetime(ler("/time/now")).timestamp()
            conferir(abs(agora - time.time()) < ESPERA, "/time/now is not the time now")
            boletim = ler("/boletim.txt")
            conferir("JOX_WS2|127.0.0.1|" in boletim and "JOX_VNFE400|" in boletim,
                     "the bulletin does not name the local daytime host")
            with socket.create_connection(("127.0.0.1", daytime), timeout=ESPERA):
                pass
            sistema = (servidores / "ca-sistema.crt").read_text()
            conferir(sistema.rstrip().endswith((servidores / "ca.pem").read_text().rstrip()),
                     "the system's CAs do not end with the test CA")

            # The mail server refuses the right password, then takes it.
            porta = int(config["EMAILPORTA"][0])
            def login():
                smtp = smtplib.SMTP("127.0.0.1", porta, timeout=ESPERA)
                smtp.starttls(context=tls)
                smtp.login(config["EMAILID"][0], senhas[1])
                return smtp
            try:
                login().quit()
                falhas.append("a login was taken while the logins are refused")
            except smtplib.SMTPAuthenticationError as e:
                conferir(e.smtp_code == 535, f"refused with {e.smtp_code}")
            ferramenta.processo.send_signal(signal.SIGUSR1)
            ferramenta.esperar_linha("SMTP logins taken")
            smtp = login()
            smtp.sendmail(config["EMAILID"][0], ["cliente@exemplo.com.br"],
                          "Subject: Teste da ferramenta\r\n\r\nCorpo\r\n")
            smtp.quit()
            registro = servidores / "registro.txt"
            esperar(lambda: "email 001.eml para cliente@exemplo.com.br | Teste da ferramenta |"
                    in registro.read_text(), "the message in the record")
            conferir((servidores / "correio" / "001.eml").is_file(), "the message was not kept")
        finally:
            codigo = ferramenta.terminar()
        conferir(codigo == 0, f"the tool ended with {codigo}")

        # No password anywhere but in config.jox: not on the tool's output, not in a file.
        texto = "".join(ferramenta.saida)
        for senha in senhas:
            conferir(senha not in texto, "a password was printed")
            for arquivo in pasta.rglob("*"):
                if arquivo.is_file() and arquivo.name != "config.jox":
                    conferir(senha.encode() not in arquivo.read_bytes(),
                             f"a password is written in {arquivo.relative_to(pasta)}")

    for f in falhas:
        print("FAIL:", f)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
